/*
 * Builds a display copy of a weapon under a holder object. A first pass gathers the weapon's
 * meshes and measures their common box in the weapon's root frame; a second creates one child per
 * mesh, shifted so that the box is centred. The holder's own scale then brings the whole to the
 * wanted size.
 */
#include "game/weapons/held_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace {

struct HeldPart {
    const eng::MeshRenderer* renderer;
    glm::mat4 pose;  // in the weapon's root frame
};

}  // namespace

bool show_held_model(eng::Object& holder, const eng::Object& weapon, float size) {
    eng::Scene& s = holder.scene();
    // The old look goes at once: a removal only takes effect at the end of the frame.
    eng::Transform& ht = holder.transform();
    for (int i = ht.child_count() - 1; i >= 0; --i) {
        eng::Object* old = ht.child(i)->object();
        old->set_active(false);
        s.destroy(old);
    }
    // Takes out the template's own place, turn and scale, so it does not matter where it stands.
    const glm::mat4 to_root = glm::inverse(weapon.transform().local_to_world());
    std::vector<HeldPart> parts;
    // Started inside out, so the first corner sets both ends.
    eng::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const eng::MeshRenderer* r : weapon.get_components_in_children<eng::MeshRenderer>(true)) {
        if (!r->mesh || r->mesh->indices.empty()) continue;
        const glm::mat4 pose = to_root * r->transform().local_to_world();
        // The bits of c pick the maximum or minimum on each axis: 5 means maximum x, minimum y,
        // maximum z. Eight corners are needed because a turned box can reach furthest at any of
        // them.
        for (int c = 0; c < 8; ++c) {
            const eng::vec3 corner((c & 1) ? r->mesh->bounds_max.x : r->mesh->bounds_min.x,
                                   (c & 2) ? r->mesh->bounds_max.y : r->mesh->bounds_min.y,
                                   (c & 4) ? r->mesh->bounds_max.z : r->mesh->bounds_min.z);
            const eng::vec3 p(pose * eng::vec4(corner, 1));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        parts.push_back({r, pose});
    }
    const eng::vec3 extent = hi - lo;
    const float longest = parts.empty() ? 0.f : std::max({extent.x, extent.y, extent.z});
    // Also guards the division by `longest` at the end, and refuses NaN.
    if (!(longest > 1e-5f) || !std::isfinite(longest)) return false;
    const glm::mat4 centred = glm::translate(glm::mat4(1), -(lo + hi) * 0.5f);
    for (const HeldPart& p : parts) {
        const glm::mat4 m = centred * p.pose;
        // Templates are turned and scaled, never sheared: the columns give the scale and the turn.
        const eng::vec3 scale{glm::length(eng::vec3(m[0])), glm::length(eng::vec3(m[1])), glm::length(eng::vec3(m[2]))};
        // A flattened part would make the divisions below blow up, so it is left out.
        if (!(std::min({scale.x, scale.y, scale.z}) > 1e-6f)) continue;
        eng::Object* o = s.create_object(p.renderer->object()->name(), &ht);
        // Dividing each column by its length leaves a pure rotation, which quat_cast needs.
        const glm::mat3 turn{eng::vec3(m[0]) / scale.x, eng::vec3(m[1]) / scale.y, eng::vec3(m[2]) / scale.z};
        o->transform().set_local_position(eng::vec3(m[3]));
        o->transform().set_local_rotation(glm::quat_cast(turn));
        o->transform().set_local_scale(scale);
        auto* r = o->add_component<eng::MeshRenderer>();
        r->mesh = p.renderer->mesh;
        r->materials = p.renderer->materials;
    }
    // Set outright, not multiplied, so repeated calls do not add up. A weapon 2 units long shown
    // at size 0.5 gets scale 0.25.
    ht.set_local_scale(eng::vec3(size / longest));
    return true;
}

}  // namespace game
