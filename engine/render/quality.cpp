/*
 * Holds the table of quality levels and keeps the values set at run time within range. A setter
 * copies the current level, changes one member, passes the whole level through sanitized(), stores
 * it and raises the version. Whoever caches something derived from the settings compares that
 * version to learn that it is stale. The shadow size helpers turn the stored choices into texel
 * counts.
 */
#include "engine/render/quality.h"

#include <algorithm>
#include <cmath>

#include "engine/data/type_registry.h"

namespace eng {

void QualityLevel::describe(Describe<QualityLevel>& d) {
    RUBBLE_FIELD(d, name);
    RUBBLE_FIELD(d, textureLimit);
    RUBBLE_FIELD(d, asyncUploadTimeSlice);
    RUBBLE_FIELD(d, shadowDistance);
    RUBBLE_FIELD(d, antiAliasing);
    RUBBLE_FIELD(d, shadows);
    RUBBLE_FIELD(d, shadowResolution);
    RUBBLE_FIELD(d, shadowProjection);
    RUBBLE_FIELD(d, shadowCascades);
}

bool wind_sway(const QualityLevel& q) { return q.shadows == ShadowMode::All; }

int shadow_map_size(ShadowResolution r) {
    switch (r) {
        case ShadowResolution::Low: return 512;
        case ShadowResolution::Medium: return 1024;
        case ShadowResolution::High: return 2048;
        case ShadowResolution::VeryHigh: return 4096;
    }
    // Reached only by a number that has no name in the enum; it gets the Medium size.
    return 1024;
}

int shadow_tile_size(ShadowResolution r, int cascades) {
    // Two and four cascades both put two tiles side by side, so either way a tile may take half
    // the atlas width.
    const int per_side = cascades >= 2 ? 2 : 1;
    // VeryHigh with 4 cascades gives min(4096, 2048) = 2048, the same as High; with one map it
    // keeps 4096.
    return std::min(shadow_map_size(r), 4096 / per_side);
}

// A row's place is its level index, which kDefaultLevel and kCustomLevel rely on. The rows reach
// the settings without passing through sanitized(), so an edited row must already be in range.
std::array<QualityLevel, QualitySettings::kLevelCount> default_quality_levels() {
    using M = ShadowMode;
    using R = ShadowResolution;
    using P = ShadowProjection;
    // name, texture limit, upload slice, shadow distance, MSAA, shadows, resolution, projection, cascades
    std::array<QualityLevel, QualitySettings::kLevelCount> l{{
        {"Fastest", 2, 1, 0, 0, M::Disable, R::Low, P::CloseFit, 0},
        {"Fast", 1, 2, 30, 0, M::HardOnly, R::Low, P::CloseFit, 0},
        {"Simple", 1, 2, 50, 0, M::HardOnly, R::Medium, P::CloseFit, 2},
        {"Good", 0, 2, 80, 2, M::All, R::Medium, P::StableFit, 2},
        {"Beautiful", 0, 4, 120, 4, M::All, R::High, P::StableFit, 2},
        {"Fantastic", 0, 4, 150, 8, M::All, R::High, P::StableFit, 4},
        {"Custom", 0, 2, 80, 2, M::All, R::Medium, P::StableFit, 2},
    }};
    return l;
}

QualityLevel sanitized(QualityLevel q) {
    q.textureLimit = std::clamp(q.textureLimit, 0, 3);
    q.asyncUploadTimeSlice = std::clamp(q.asyncUploadTimeSlice, 1, 100);
    // Must come before the clamp, which does not catch NaN and would turn infinity into 1000; both
    // become 0 here, which means no shadows.
    if (!std::isfinite(q.shadowDistance)) q.shadowDistance = 0;
    q.shadowDistance = std::clamp(q.shadowDistance, 0.f, 1000.f);
    // Steps down to a listed sample count: 6 gives 4, 16 gives 8, and 1 or a negative number gives
    // 0.
    q.antiAliasing = q.antiAliasing >= 8 ? 8 : q.antiAliasing >= 4 ? 4 : q.antiAliasing >= 2 ? 2 : 0;
    q.shadowCascades = q.shadowCascades >= 4 ? 4 : q.shadowCascades >= 2 ? 2 : 0;
    // An enum can hold a number without a name, so it is clamped as an int: 7 becomes 2, All.
    q.shadows = static_cast<ShadowMode>(std::clamp(static_cast<int>(q.shadows), 0, 2));
    q.shadowResolution = static_cast<ShadowResolution>(std::clamp(static_cast<int>(q.shadowResolution), 0, 3));
    q.shadowProjection = static_cast<ShadowProjection>(std::clamp(static_cast<int>(q.shadowProjection), 0, 1));
    return q;
}

QualitySettings::QualitySettings() : levels_(default_quality_levels()) {}

void QualitySettings::reset() {
    levels_ = default_quality_levels();
    level_ = kDefaultLevel;
    // The version goes on growing through a reset; starting it again could match a number the
    // renderer has already seen.
    changed();
}

void QualitySettings::set_level(int i) {
    level_ = std::clamp(i, 0, kLevelCount - 1);
    changed();
}

const QualityLevel& QualitySettings::level_at(int i) const {
    // An index out of range reads the nearest level: 9 gives level 6, -1 gives level 0.
    return levels_[static_cast<size_t>(std::clamp(i, 0, kLevelCount - 1))];
}

void QualitySettings::set_level_at(int i, const QualityLevel& q) {
    levels_[static_cast<size_t>(std::clamp(i, 0, kLevelCount - 1))] = sanitized(q);
    // The version grows even when level i is not the current one.
    changed();
}

// Each part goes through sanitized() so that a bad value cannot reach the renderer.
#define RUBBLE_QUALITY_SETTER(fn, type, member)  \
    void QualitySettings::fn(type v) {           \
        QualityLevel q = current();              \
        q.member = v;                            \
        mutable_current() = sanitized(q);        \
        changed();                               \
    }
// The stored value can differ from the one passed: set_anti_aliasing(6) reads back as 4. The
// change belongs to the level that is current now and stays in it after a switch to another level.
RUBBLE_QUALITY_SETTER(set_texture_limit, int, textureLimit)
RUBBLE_QUALITY_SETTER(set_async_upload_time_slice, int, asyncUploadTimeSlice)
RUBBLE_QUALITY_SETTER(set_shadow_distance, float, shadowDistance)
RUBBLE_QUALITY_SETTER(set_anti_aliasing, int, antiAliasing)
RUBBLE_QUALITY_SETTER(set_shadows, ShadowMode, shadows)
RUBBLE_QUALITY_SETTER(set_shadow_resolution, ShadowResolution, shadowResolution)
RUBBLE_QUALITY_SETTER(set_shadow_projection, ShadowProjection, shadowProjection)
RUBBLE_QUALITY_SETTER(set_shadow_cascades, int, shadowCascades)
#undef RUBBLE_QUALITY_SETTER

QualitySettings& quality() {
    static QualitySettings q;
    return q;
}

}  // namespace eng
