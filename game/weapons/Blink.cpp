#include "game/weapons/Blink.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void Blink::describe(eng::Describe<Blink>& d) {
    RUBBLE_FIELD(d, period);
    RUBBLE_FIELD(d, onTime);
    RUBBLE_FIELD(d, glow);
}

void Blink::Awake() {
    born_ = eng::time().real();
    shown_ = !lit_at(0);   // so the first frame sets the material either way
}

bool Blink::lit_at(double t) const {
    if (!(period > 0)) return true;
    return std::fmod(std::max(t, 0.0), static_cast<double>(period)) < static_cast<double>(onTime);
}

void Blink::Update() {
    const bool lit = lit_at(eng::time().real() - born_);
    if (lit == shown_) return;
    shown_ = lit;
    auto* r = get_component<eng::MeshRenderer>();
    if (!r) return;
    // Its own copy: every charge blinks from the moment it was placed.
    if (const eng::MaterialRef m = r->material()) m->emission = lit ? glow : eng::vec3(0);
}

}  // namespace game
