#include "game/destruction/TerrainController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/terrain/terrain.h"

namespace game {

namespace {

// The levels' terrains are 100 units tall; crater maths converts world heights with this.
constexpr float kLevelTerrainHeight = 100.f;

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
        std::vector<float> block(static_cast<size_t>(radius) * static_cast<size_t>(radius));
        for (int j = 0; j < radius; ++j)
            for (int i = 0; i < radius; ++i) {
                const float h = t->GetHeight(px - half + i, pz - half + j) / kLevelTerrainHeight;
                const float d = distance(i, j);
                float a = s / 4300.f * dt;
                // The core disc sinks (its centre most), the rest of the square rises: a low rim.
                if (d < static_cast<float>(core)) {
                    if (d < 1) a *= 1.9f;
                } else {
                    a *= -rim_share;
                }
                block[static_cast<size_t>(j * radius + i)] = std::clamp(h - 2 * a, 0.f, top);
            }
        t->SetHeights(px - half, pz - half, block, radius, radius);
        return;
    }
    const float h = t->GetHeight(px, pz) / kLevelTerrainHeight + (s / -4000.f) * dt;
    t->SetHeights(px, pz, {std::clamp(h, 0.f, top)}, 1, 1);
}

}  // namespace game
