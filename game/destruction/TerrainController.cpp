#include "game/destruction/TerrainController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/terrain/terrain.h"
#include "game/destruction/crater_settle.h"

namespace game {

namespace {

// The levels' terrains are 100 units tall; crater maths converts world heights with this.
constexpr float kLevelTerrainHeight = 100.f;
// Samples around a crater's centre its walls may slide over; a patch wider than 9 samples (the
// widest blasts dig) keeps as many beyond its edge, so that all of it lies in what is settled.
constexpr int kSettleReach = 12;
constexpr int kSettleRoom = kSettleReach - 4;
// Rise over run of the steepest wall freshly blasted earth holds (about 52 degrees).
constexpr float kEarthSlope = 1.3f;

// Nearest integer, exact halves to the even one; off-grid (or not a number) when out of reach.
bool nearest_sample(double v, int& out) {
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
    out = static_cast<int>(std::nearbyint(v));
    return true;
}

}  // namespace

TerrainController::TerrainController(const TerrainController& other) : Component(other) {}

void TerrainController::describe(eng::Describe<TerrainController>& d) {
    RUBBLE_METHOD(d, StartHeights);
    RUBBLE_METHOD(d, LastHeights);
}

void TerrainController::Awake() {
    eng::Terrain* t = get_component<eng::Terrain>();
    if (!t) {
        eng::log_error("TerrainController on " + object()->path() + ": the object has no Terrain; it does nothing");
        return;
    }
    ter = t;
    const int w = t->resolution();
    const eng::vec3 pos = t->position(), size = t->size();
    offX = -(static_cast<double>(pos.x) * w / size.x);
    offZ = -(static_cast<double>(pos.z) * w / size.z);
    stHeights = read_all();
    samples_ = w;
}

void TerrainController::OnApplicationQuit() { StartHeights(); }

std::vector<float> TerrainController::read_all() const {
    const eng::Terrain* t = ter.get();
    if (!t) return {};
    const int w = t->resolution();
    return std::vector<float>(t->data(), t->data() + static_cast<size_t>(w) * static_cast<size_t>(w));
}

void TerrainController::write_all(const std::vector<float>& heights) {
    eng::Terrain* t = ter.get();
    if (!t) return;
    const int w = t->resolution();
    if (w != samples_) {
        eng::log_warning("TerrainController on " + object()->path() + ": the terrain's grid changed from " +
                         std::to_string(samples_) + " to " + std::to_string(w) +
                         " samples a side; the saved heights no longer fit and are not written");
        return;
    }
    t->SetHeights(0, 0, heights, w, w);
}

void TerrainController::StartHeights() {
    if (stHeights.empty() || !ter) return;
    gameHeights = read_all();
    write_all(stHeights);
}

void TerrainController::LastHeights() {
    if (gameHeights.empty()) return;
    write_all(gameHeights);
}

void TerrainController::centre_sample(float Xpos, float Zpos, int& px, int& pz) const {
    px = pz = -1;
    const eng::Terrain* t = ter.get();
    if (!t) return;
    const int w = t->resolution();
    const eng::vec3 size = t->size();
    // Multiplying before dividing keeps the sample grid's exact halves exact.
    if (!nearest_sample(offX + static_cast<double>(Xpos) * w / size.x - 0.5, px) ||
        !nearest_sample(offZ + static_cast<double>(Zpos) * w / size.z - 0.5, pz))
        px = pz = -1;
}

void TerrainController::Modify(float Xpos, float Zpos, float strength, int radius, float BlackH) {
    eng::Terrain* t = ter.get();
    if (!t) return;
    RUBBLE_WARN_RETURN_IF(!std::isfinite(strength) || std::isnan(BlackH),
                          "TerrainController on " + object()->path() + ": crater step with strength " +
                              std::to_string(strength) + " and limit " + std::to_string(BlackH) +
                              " is not made of numbers; nothing dug");
    // A patch of no samples digs nothing.
    if (radius < 1) return;
    const int w = t->resolution();
    int px = 0, pz = 0;
    centre_sample(Xpos, Zpos, px, pz);
    // The first and last rows and columns stay as they are (the terrain's rim).
    if (px < 1 || pz < 1 || px >= w - 1 || pz >= w - 1) return;
    if (BlackH >= 0 && t->GetHeight(px, pz) / kLevelTerrainHeight - 0.1f >= BlackH) return;

    const float s = strength >= 0 ? std::sqrt(strength) : -std::sqrt(-strength);
    const float dt = eng::time().delta();
    const float top = t->size().y;

    if (radius != 1 && radius < px && px < w - radius && radius < pz && pz < w - radius) {
        const int half = radius / 2;
        const int c = half;
        const int core = static_cast<int>(std::floor(std::sqrt(static_cast<float>(radius))));
        const auto distance = [c](int i, int j) {
            return std::sqrt(static_cast<float>((c - i) * (c - i) + (c - j) * (c - j)));
        };
        // The rim rises by 1/radius of a core step; in a patch of 3 the core is the centre
        // alone and that rim would pile up more than the core gives (every blast a mound, a
        // spire after a few), so there the rim is held to a third of what the core loses.
        float core_weight = 0, rim_count = 0;
        for (int j = 0; j < radius; ++j)
            for (int i = 0; i < radius; ++i) {
                const float d = distance(i, j);
                if (d < static_cast<float>(core)) core_weight += d < 1 ? 1.9f : 1.f;
                else rim_count += 1;
            }
        float rim_share = 1.f / static_cast<float>(radius);
        if (rim_count * rim_share > core_weight) rim_share = core_weight / 3.f / rim_count;
        // The patch with room around it for the hollow to widen into as its walls slide in.
        const int around = std::max(kSettleReach, half + kSettleRoom);
        CraterWindow win;
        win.x0 = std::max(1, px - around);
        win.z0 = std::max(1, pz - around);
        win.w = std::min(w - 2, px + around) - win.x0 + 1;
        win.h = std::min(w - 2, pz + around) - win.z0 + 1;
        win.now = t->GetHeights(win.x0, win.z0, win.w, win.h);
        win.start = win.now;
        if (samples_ == w && stHeights.size() == static_cast<size_t>(w) * static_cast<size_t>(w))
            for (int z = 0; z < win.h; ++z)
                for (int x = 0; x < win.w; ++x)
                    win.start[static_cast<size_t>(z * win.w + x)] =
                        stHeights[static_cast<size_t>((win.z0 + z) * w + win.x0 + x)];
        const std::vector<float> before = win.now;
        const float ceiling = std::min(top, 1.f);  // the terrain keeps nothing above its top
        // The core disc sinks (its centre most). Where the terrain's base or top stops it, the
        // rim gets only the share of what the core really moved: a core dug down to the base
        // used to keep piling its rim up into a mound.
        float meant = 0, stopped = 0;
        for (int j = 0; j < radius; ++j)
            for (int i = 0; i < radius; ++i) {
                const float d = distance(i, j);
                if (d >= static_cast<float>(core)) continue;
                const float h = t->GetHeight(px - half + i, pz - half + j) / kLevelTerrainHeight;
                float a = s / 4300.f * dt;
                if (d < 1) a *= 1.9f;
                const float wanted = h - 2 * a, got = std::clamp(wanted, 0.f, ceiling);
                meant += std::fabs(2 * a);
                stopped += std::fabs(wanted - got);
                win.at(px - half + i, pz - half + j) = got;
            }
        const float moved_share = meant > 0 ? std::max(0.f, 1 - stopped / meant) : 0.f;
        // Walls steeper than loose earth stands slide into the hollow, which widens round.
        const float max_rise = kEarthSlope * t->spacing().x / t->size().y;
        const float reach = settle_crater(win, px, pz, max_rise);
        // The rest of the square rises by 1/radius of a core step: a low rim. Once the hollow
        // has spread past the patch, that earth lands round its lip instead.
        const bool lip = strength > 0 && reach >= static_cast<float>(core);
        float thrown = 0;
        for (int j = 0; j < radius; ++j)
            for (int i = 0; i < radius; ++i) {
                if (distance(i, j) < static_cast<float>(core)) continue;
                const float rise = 2 * s / 4300.f * dt * rim_share * moved_share;
                if (lip) {
                    thrown += rise;
                    continue;
                }
                const float h = t->GetHeight(px - half + i, pz - half + j) / kLevelTerrainHeight;
                win.at(px - half + i, pz - half + j) = std::clamp(h + rise, 0.f, top);
            }
        if (lip) throw_lip(win, px, pz, reach, thrown);
        // One write of the patch and whatever settled around it.
        int bx0 = px - half, bz0 = pz - half, bx1 = px - half + radius - 1, bz1 = pz - half + radius - 1;
        for (int z = 0; z < win.h; ++z)
            for (int x = 0; x < win.w; ++x) {
                const size_t k = static_cast<size_t>(z * win.w + x);
                if (win.now[k] == before[k]) continue;
                bx0 = std::min(bx0, win.x0 + x);
                bz0 = std::min(bz0, win.z0 + z);
                bx1 = std::max(bx1, win.x0 + x);
                bz1 = std::max(bz1, win.z0 + z);
            }
        const int bw = bx1 - bx0 + 1, bh = bz1 - bz0 + 1;
        std::vector<float> block(static_cast<size_t>(bw) * static_cast<size_t>(bh));
        for (int z = 0; z < bh; ++z)
            for (int x = 0; x < bw; ++x)
                block[static_cast<size_t>(z * bw + x)] = win.at(bx0 + x, bz0 + z);
        t->SetHeights(bx0, bz0, block, bw, bh);
        return;
    }
    const float h = t->GetHeight(px, pz) / kLevelTerrainHeight + (s / -4000.f) * dt;
    t->SetHeights(px, pz, {std::clamp(h, 0.f, top)}, 1, 1);
}

}  // namespace game
