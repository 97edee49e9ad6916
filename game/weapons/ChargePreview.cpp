/*
 * Follows the main camera's aim with a ray and puts a translucent sphere where it hits. Awake
 * builds the renderer and its material once and leaves them hidden; LateUpdate then sets
 * visibility, place, size and colour from the Weaponer's current state. Of its custom stats,
 * element 0 serves as the power and element 1 as the radius.
 */
#include "game/weapons/ChargePreview.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/mesh.h"
#include "engine/data/type_registry.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/weapons/Weaponer.h"

namespace game {

void ChargePreview::describe(eng::Describe<ChargePreview>& d) {
    RUBBLE_FIELD(d, reach);
    RUBBLE_FIELD(d, alpha);
}

eng::vec4 ChargePreview::tint(float power, float a) {
    // The negated test sends NaN here too, along with zero and negative powers.
    if (!(power > 0)) return {0.25f, 0.45f, 1.0f, a};
    // Yellow for a small blast, through orange to red at 300 and beyond.
    const float k = std::clamp(power / 300, 0.f, 1.f);
    // Only green varies with power: 150 gives 0.85 * 0.5 + 0.12 = 0.545, and 300 or more gives
    // 0.12.
    return {1.0f, 0.85f * (1 - k) + 0.12f, 0.1f, a};
}

void ChargePreview::Awake() {
    renderer_ = object()->get_component<eng::MeshRenderer>();
    if (!renderer_) renderer_ = object()->add_component<eng::MeshRenderer>();
    renderer_->mesh = eng::load_mesh("builtin:sphere");
    renderer_->castShadows = false;
    renderer_->receiveShadows = false;
    auto m = std::make_shared<eng::Material>();
    m->name = "Charge preview";
    m->transparent = true;
    m->smoothness = 0.6f;
    renderer_->set_material(m);
    renderer_->set_enabled(false);
}

void ChargePreview::LateUpdate() {
    const Weaponer* w = Weaponer::W;
    const bool custom_open = w && w->inuse && w->shown_pack() == Weaponer::kCustomPack;
    const bool custom_held = w && !w->inuse && w->equipped_pack() == Weaponer::kCustomPack;
    eng::Transform* aim = eng::engine().view().main_camera ? eng::engine().view().main_camera(scene()) : nullptr;
    eng::RaycastHit hit;
    // True only if w is set, since both custom flags require it; the use of w further down depends
    // on that. With no camera or no hit within reach the sphere is hidden.
    showing_ = (custom_open || custom_held) && aim &&
               eng::Physics::Raycast(aim->position(), aim->forward(), reach, hit);
    renderer_->set_enabled(showing_);
    if (!showing_) return;
    const std::array<float, 3>& s = w->custom_stats();
    transform().set_position(hit.point);
    // The scale is a diameter, so a radius of 4 gives 8 on each axis.
    transform().set_local_scale(eng::vec3(2 * s[1]));
    if (eng::MaterialRef m = renderer_->material()) {
        m->color = tint(s[0], alpha);
        m->emission = eng::vec3(m->color) * 0.35f;
    }
}

}  // namespace game
