// Trees and bushes, low in triangles: hundreds of them are drawn with one call per kind.
#include <cmath>

#include "props.h"
#include "shape_builder.h"
#include "tools/common/rng.h"

using eng::vec3;

eng::Mesh make_tree_broadleaf() {
    ShapeBuilder b("tree_broadleaf");
    // A tube's lower end has no cap, so the trunk starts 0.4 below the ground, where the opening
    // is hidden.
    b.tube({0, -0.4f, 0}, {0, 2.7f, 0}, 0.3f, 0.19f, 8, false);
    b.tube({0, 2.1f, 0}, {1.0f, 3.4f, 0.3f}, 0.13f, 0.06f, 6, true);
    b.tube({0, 2.4f, 0}, {-0.8f, 3.6f, -0.4f}, 0.12f, 0.05f, 6, true);
    b.tube({0, 2.6f, 0}, {0.1f, 4.3f, 0.2f}, 0.16f, 0.07f, 6, true);
    b.set_slot(1);
    struct Lobe {
        vec3 c;
        float r;
    };
    const Lobe lobes[] = {{{0, 4.3f, 0}, 1.9f},      {{1.1f, 3.8f, 0.4f}, 1.3f}, {{-1.0f, 3.9f, -0.3f}, 1.4f},
                          {{0.2f, 5.1f, -0.5f}, 1.2f}, {{-0.3f, 3.6f, 1.0f}, 1.2f}, {{0.5f, 3.7f, -1.0f}, 1.1f}};
    uint32_t seed = 11;
    // One subdivision gives 80 triangles a lobe, 480 for the crown. The changing seed keeps the
    // lobes from sharing one pattern of lumps.
    for (const Lobe& l : lobes) b.blob(l.c, l.r, {1, 0.85f, 1}, 0.22f, seed++, 1, 0.45f, false);
    return b.finish();
}

eng::Mesh make_tree_pine() {
    ShapeBuilder b("tree_pine");
    b.tube({0, -0.4f, 0}, {0, 7.6f, 0}, 0.26f, 0.05f, 6, false);
    b.set_slot(1);
    constexpr int kTiers = 5;
    for (int i = 0; i < kTiers; ++i) {
        const float t = float(i) / float(kTiers - 1);
        const float y = 1.5f + 5.2f * t;
        const float r = 2.1f - 1.5f * t;
        // Tiers stand 1.3 apart but are 2.3 to 1.5 high, so a tier begins below the tip of the one
        // beneath it and no gap shows. The last runs from 6.7 to 8.2 and hides the trunk's open
        // top at 7.6.
        b.cone({0, y, 0}, {0, y + 2.3f - 0.8f * t, 0}, r, 9, 40 + uint32_t(i));
    }
    return b.finish();
}

namespace {

// A limb and the twigs it forks into, each thinner and shorter than the last.
void limb(ShapeBuilder& b, const vec3& from, const vec3& dir, float len, float r, int depth, Rng& rng) {
    const vec3 to = from + dir * len;
    b.tube(from, to, r, r * 0.55f, depth > 1 ? 5 : 4, depth == 0);
    if (depth == 0) return;
    // Two twigs a fork: a limb of depth 2 makes 1 + 2 + 4 = 7 tubes. A twig starts as thick as its
    // parent's thin end, so it is not thicker than the parent where it leaves it.
    for (int k = 0; k < 2; ++k) {
        const float yaw = rng.range(0, 6.283f);
        vec3 d = glm::normalize(dir + vec3(std::cos(yaw), rng.range(0.1f, 0.6f), std::sin(yaw)) * 0.8f);
        limb(b, from + (to - from) * rng.range(0.55f, 0.95f), d, len * rng.range(0.5f, 0.7f), r * 0.55f, depth - 1, rng);
    }
}

}  // namespace

eng::Mesh make_tree_dead() {
    ShapeBuilder b("tree_dead");
    // One generator serves the four limbs in turn, so an added or removed draw reshapes the limbs
    // that come after it.
    Rng rng(71);
    b.tube({0, -0.4f, 0}, {0.15f, 4.2f, -0.1f}, 0.27f, 0.1f, 7, true);
    const float heights[] = {1.9f, 2.7f, 3.4f, 4.0f};
    for (int i = 0; i < 4; ++i) {
        const float yaw = float(i) * 2.2f + 0.4f;
        const vec3 d = glm::normalize(vec3(std::cos(yaw), 0.7f + 0.15f * float(i), std::sin(yaw)));
        // The x and z offsets follow the trunk's lean: the limb at height 4.0 starts at about x =
        // 0.14, z = -0.10 instead of beside the trunk.
        limb(b, {0.15f * heights[i] / 4.2f, heights[i], -0.1f * heights[i] / 4.2f}, d, 1.8f - 0.25f * float(i),
             0.11f - 0.015f * float(i), 2, rng);
    }
    return b.finish();
}

eng::Mesh make_bush() {
    ShapeBuilder b("bush");
    // The blobs reach a little below y = 0, here to about 0.45 - 0.8 * 0.75 = -0.15 before lumps,
    // so the rounded bottom leaves no gap at the ground.
    b.blob({0, 0.45f, 0}, 0.8f, {1, 0.75f, 1}, 0.25f, 21, 1, 0.8f, false);
    b.blob({0.6f, 0.35f, 0.3f}, 0.55f, {1, 0.8f, 1}, 0.25f, 22, 1, 0.8f, false);
    b.blob({-0.5f, 0.3f, -0.35f}, 0.5f, {1, 0.8f, 1}, 0.25f, 23, 1, 0.8f, false);
    return b.finish();
}

eng::Mesh make_shrub_dry() {
    ShapeBuilder b("shrub_dry");
    Rng rng(31);
    // Bare stems fanning out of the ground, a few dry tufts clinging to them.
    for (int i = 0; i < 14; ++i) {
        const float yaw = rng.range(0, 6.283f), lean = rng.range(0.3f, 0.9f);
        // A lean of 0.3 to 0.9 against a height of 1 tilts a stem about 17 to 42 degrees from
        // upright.
        const vec3 d = glm::normalize(vec3(std::cos(yaw) * lean, 1, std::sin(yaw) * lean));
        b.tube({0, -0.1f, 0}, d * rng.range(0.7f, 1.3f), 0.035f, 0.01f, 3, false);
    }
    b.set_slot(1);
    for (int i = 0; i < 5; ++i) {
        const float yaw = float(i) * 1.3f;
        // Zero subdivisions leave a plain icosahedron of 20 faces, and the strong lumps make it
        // ragged.
        b.blob({0.35f * std::cos(yaw), 0.45f + 0.1f * float(i % 3), 0.35f * std::sin(yaw)}, 0.28f, {1, 0.7f, 1}, 0.4f,
               60 + uint32_t(i), 0, 1.2f, false);
    }
    return b.finish();
}
