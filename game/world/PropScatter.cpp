/*
 * Places props at random points on a terrain, once, as children of the scatterer's object. Start
 * finds the terrain and hands it to scatter, which on each attempt draws a kind, a spot, a size
 * and angles from its own seeded stream. Spots out of range, too steep or too near an earlier
 * collider are given up before any object is made. The layout hangs on the order of the draws, so
 * adding, removing or moving one changes what follows it.
 */
#include "game/world/PropScatter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/check.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/terrain.h"

namespace game {

namespace {

constexpr float kDegrees = 3.14159265f / 180;

// Ground height and steepness (degrees) at a world point, from the terrain's own triangles.
struct Ground {
    float y;
    float slope;
};
// The slope comes from height differences across 2 m in x and z, hence the 0.5: a rise of 2 over
// those 2 m gives atan(1), 45 degrees. The samples reach 1 m past the point, which scatter's 3 m
// margin keeps on the terrain.
Ground ground_at(const eng::Terrain& t, float x, float z) {
    const float base = t.position().y;
    const float h = t.SampleHeight({x, 0, z});
    const float dx = t.SampleHeight({x + 1, 0, z}) - t.SampleHeight({x - 1, 0, z});
    const float dz = t.SampleHeight({x, 0, z + 1}) - t.SampleHeight({x, 0, z - 1});
    return {base + h, std::atan(0.5f * std::hypot(dx, dz)) / kDegrees};
}

// Walks the running sum of weights: with weights 1 and 3 (total 4), u = 0.5 gives 2, past 1 but
// under 4, so the second kind. `total` must be summed with the same clamping of negative weights.
// Null comes back if u * total reaches the sum, and the caller skips that attempt.
const PropKind* pick_kind(const std::vector<PropKind>& kinds, float total, float u) {
    float acc = 0;
    for (const PropKind& k : kinds) {
        acc += std::max(k.weight, 0.f);
        if (u * total < acc) return &k;
    }
    return nullptr;
}

// Uses what follows the last '#' of the mesh's name, so "a#b#Tree" becomes "Tree"; a name without
// '#' is used whole.
std::string prop_name(const PropKind& k) {
    if (!k.mesh) return "Prop";
    const std::string& n = k.mesh->name;
    const size_t hash = n.rfind('#');
    return hash == std::string::npos ? n : n.substr(hash + 1);
}

}  // namespace

void PropKind::describe(eng::Describe<PropKind>& d) {
    RUBBLE_FIELD(d, mesh);
    RUBBLE_FIELD(d, materials);
    RUBBLE_FIELD(d, weight);
    RUBBLE_FIELD(d, scale);
    RUBBLE_FIELD(d, colliderSize);
    RUBBLE_FIELD(d, colliderCenter);
    RUBBLE_FIELD(d, run);
    RUBBLE_FIELD(d, runLength);
    RUBBLE_FIELD(d, sink);
    RUBBLE_FIELD(d, tilt);
}

void PropScatter::describe(eng::Describe<PropScatter>& d) {
    RUBBLE_FIELD(d, kinds);
    RUBBLE_FIELD(d, count);
    RUBBLE_FIELD(d, seed);
    RUBBLE_FIELD(d, innerRadius);
    RUBBLE_FIELD(d, outerRadius);
    RUBBLE_FIELD(d, maxSlope);
    RUBBLE_FIELD(d, clusters);
    RUBBLE_FIELD(d, clusterSpread);
}

void PropScatter::Start() {
    if (done_) return;
    // Set before the terrain is looked up, so there is one try only, whether or not it finds a
    // terrain.
    done_ = true;
    const eng::Terrain* terrain = object()->get_component_in_parent<eng::Terrain>();
    RUBBLE_WARN_RETURN_IF(!terrain, "PropScatter on " + object()->name() + " has no terrain above it");
    scatter(*terrain);
}

void PropScatter::scatter(const eng::Terrain& terrain) {
    float total = 0;
    for (const PropKind& k : kinds) total += std::max(k.weight, 0.f);
    // Written as a negated comparison so that a NaN total also ends here.
    if (!(total > 0) || count <= 0) return;
    // Its own source: the layout must not follow the game's random source (seeded per run).
    eng::Random rng(static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x2545F4914F6CDD1Dull + 1);
    // An outer radius below the inner one is raised to it, so the ranges drawn from below are
    // never reversed.
    const float r0 = std::max(innerRadius, 0.f), r1 = std::max(outerRadius, r0);
    // Keep a few metres off the terrain's edges: beyond them there is no ground.
    const eng::vec3 lo = terrain.position() + eng::vec3(3, 0, 3);
    const eng::vec3 hi = terrain.position() + terrain.size() - eng::vec3(3, 0, 3);
    // The radius is measured from the world's origin, not from this object or the terrain's
    // middle.
    auto fits = [&](float x, float z) {
        const float r = std::hypot(x, z);
        return r >= r0 && r <= r1 && x >= lo.x && x <= hi.x && z >= lo.z && z <= hi.z;
    };
    std::vector<eng::vec2> groves;
    for (int i = 0; i < std::max(clusters, 0); ++i) {
        // Drawing the squared radius spreads points evenly by area: for 70 to 240, a middle draw
        // gives sqrt(31250), about 177, not 155. A centre may lie off the terrain; only the props
        // round it are tested.
        const float a = rng.range(0.f, 6.2831853f), r = std::sqrt(rng.range(r0 * r0, r1 * r1));
        groves.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    std::vector<eng::vec3> solid;  // props with colliders: centre xz and reach, kept apart
    // Eight tries per wanted prop bound the loop on crowded or steep ground, so fewer than `count`
    // may be placed.
    const int attempts = count * 8;
    for (int attempt = 0; attempt < attempts && placed_ < count; ++attempt) {
        const PropKind* kind = pick_kind(kinds, total, rng.value());
        if (!kind || !kind->mesh) continue;
        float x, z;
        if (!groves.empty() && rng.value() < 0.75f) {
            // The modulo keeps the index in range should the product round up to the size.
            const eng::vec2 g = groves[static_cast<size_t>(rng.value() * static_cast<float>(groves.size())) % groves.size()];
            // Two uniforms summed: denser at the grove's heart, thinning out.
            x = g.x + (rng.value() + rng.value() - 1) * clusterSpread;
            z = g.y + (rng.value() + rng.value() - 1) * clusterSpread;
        } else {
            const float a = rng.range(0.f, 6.2831853f), r = std::sqrt(rng.range(r0 * r0, r1 * r1));
            x = r * std::cos(a);
            z = r * std::sin(a);
        }
        const float scale = rng.range(kind->scale.x, std::max(kind->scale.x, kind->scale.y));
        const float yaw = rng.range(0, 360);
        const float lean = kind->tilt > 0 ? rng.range(-kind->tilt, kind->tilt) : 0.f;
        const float roll = kind->tilt > 0 ? rng.range(-kind->tilt, kind->tilt) : 0.f;
        const int pieces = std::clamp(kind->run, 1, 32);
        // One step of a run along the prop's turned x axis: runLength 3 at scale 2 puts the pieces
        // 6 m apart.
        const eng::vec3 along = eng::euler(0, yaw, 0) * eng::vec3(kind->runLength * scale, 0, 0);
        const bool has_collider = glm::any(glm::greaterThan(kind->colliderSize, eng::vec3(0)));
        const float reach = has_collider ? 0.5f * scale * std::max(kind->colliderSize.x, kind->colliderSize.z) : 0.f;
        bool ok = true;
        // All pieces are tested before the first is created, so a run is placed whole or not at
        // all. Pieces of one run are not tested against each other, as `solid` grows only
        // afterwards. Reaches of 1 and 2 need centres at least 3.5 m apart.
        for (int p = 0; p < pieces && ok; ++p) {
            const float px = x + along.x * static_cast<float>(p), pz = z + along.z * static_cast<float>(p);
            ok = fits(px, pz) && ground_at(terrain, px, pz).slope <= maxSlope;
            for (const eng::vec3& s : solid)
                if (ok && has_collider && std::hypot(px - s.x, pz - s.z) < reach + s.y + 0.5f) ok = false;
        }
        if (!ok) continue;
        for (int p = 0; p < pieces; ++p) {
            const float px = x + along.x * static_cast<float>(p), pz = z + along.z * static_cast<float>(p);
            eng::Object* o = scene().create_object(prop_name(*kind), &transform());
            // Height is looked up for each piece, so a run follows the ground; the sink grows with
            // the prop's scale.
            o->transform().set_pose({px, ground_at(terrain, px, pz).y - kind->sink * scale, pz},
                                    eng::euler(lean, yaw, roll));
            o->transform().set_local_scale(eng::vec3(scale));
            auto* mr = o->add_component<eng::MeshRenderer>();
            mr->mesh = kind->mesh;
            mr->materials = kind->materials;
            if (has_collider) {
                auto* box = o->add_component<eng::BoxCollider>();
                box->set_center(kind->colliderCenter);
                box->set_size(kind->colliderSize);
                solid.emplace_back(px, reach, pz);
            }
        }
        ++placed_;
    }
}

}  // namespace game
