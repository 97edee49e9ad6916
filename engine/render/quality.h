#pragma once
// The renderer's quality levels: seven levels (0-5 presets, 6 custom), one current, changeable at run time.
#include <array>
#include <cstdint>
#include <string>

namespace eng {

template <class T>
class Describe;

// Which shadows are drawn.
enum class ShadowMode { Disable = 0, HardOnly = 1, All = 2 };
// Shadow map size class (per cascade: 512, 1024, 2048, 4096 texels).
enum class ShadowResolution { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };
// Close fit follows the view tightly; stable fit keeps shadows from shimmering as the camera turns.
enum class ShadowProjection { CloseFit = 0, StableFit = 1 };

// One quality level; every field applies at once when it belongs to the current level.
struct QualityLevel {
    std::string name;
    int textureLimit = 0;            // mip levels dropped: 0 full resolution, 1 half, 2 quarter, 3 eighth
    int asyncUploadTimeSlice = 2;    // milliseconds per frame spent uploading textures
    float shadowDistance = 80;       // world units from the camera that get shadows
    int antiAliasing = 0;            // MSAA samples: 0, 2, 4 or 8
    ShadowMode shadows = ShadowMode::All;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
    ShadowProjection shadowProjection = ShadowProjection::StableFit;
    int shadowCascades = 2;          // 0 (one map), 2 or 4

    bool operator==(const QualityLevel&) const = default;
    static void describe(Describe<QualityLevel>& d);
};

// Whether plants sway in the wind: only where soft shadows are drawn too (Good and above), the
// levels that spend more on looks.
bool wind_sway(const QualityLevel& q);

// Texels along one side of one cascade's shadow map.
int shadow_map_size(ShadowResolution r);
// The same for a cascade in the shadow atlas of `cascades` maps, which stays within 4096 texels a side.
int shadow_tile_size(ShadowResolution r, int cascades);

// The process-wide quality settings; each run starts at the build's default level.
class QualitySettings {
public:
    static constexpr int kLevelCount = 7;
    static constexpr int kCustomLevel = 6;
    static constexpr int kDefaultLevel = 3;

    QualitySettings();

    // Index of the current level, 0..6.
    int level() const { return level_; }
    // Makes level `i` current (clamped to 0..6).
    void set_level(int i);
    const QualityLevel& current() const { return levels_[static_cast<size_t>(level_)]; }
    const QualityLevel& level_at(int i) const;
    // Replaces level `i` (values are brought into range).
    void set_level_at(int i, const QualityLevel& q);

    // Parts of the current level; each setter changes the current level in place.
    int texture_limit() const { return current().textureLimit; }
    void set_texture_limit(int v);
    int async_upload_time_slice() const { return current().asyncUploadTimeSlice; }
    void set_async_upload_time_slice(int ms);
    float shadow_distance() const { return current().shadowDistance; }
    void set_shadow_distance(float d);
    int anti_aliasing() const { return current().antiAliasing; }
    void set_anti_aliasing(int samples);
    ShadowMode shadows() const { return current().shadows; }
    void set_shadows(ShadowMode m);
    ShadowResolution shadow_resolution() const { return current().shadowResolution; }
    void set_shadow_resolution(ShadowResolution r);
    ShadowProjection shadow_projection() const { return current().shadowProjection; }
    void set_shadow_projection(ShadowProjection p);
    int shadow_cascades() const { return current().shadowCascades; }
    void set_shadow_cascades(int n);

    // Grows on every change (level switch or a part changed); the renderer compares it.
    uint64_t version() const { return version_; }
    // Back to the build's presets and default level.
    void reset();

private:
    QualityLevel& mutable_current() { return levels_[static_cast<size_t>(level_)]; }
    void changed() { ++version_; }

    std::array<QualityLevel, kLevelCount> levels_;
    int level_ = kDefaultLevel;
    uint64_t version_ = 1;
};

// The quality settings of this process.
QualitySettings& quality();

// The build's preset levels 0..6 (level 6, the custom one, starts as a copy of the default).
std::array<QualityLevel, QualitySettings::kLevelCount> default_quality_levels();
// Brings a level's values into range: limit 0..3, slice 1..100 ms, distance 0..1000,
// samples 0/2/4/8 (others round down), cascades 0/2/4 (others round down).
QualityLevel sanitized(QualityLevel q);

}  // namespace eng
