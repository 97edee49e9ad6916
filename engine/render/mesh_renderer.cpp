/*
 * Keeps a mesh object's materials and look seed, and lists the renderer in its scene's render
 * world while it is enabled. Slot 0 may hold a shared material or one private to this renderer,
 * and own_material_ tells which: material() sets it when it makes the copy, set_material() takes
 * the given one as private, and set_shared_material() clears it. Other slots stay as they were
 * assigned.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/data/type_registry.h"
#include "engine/render/render_world.h"

namespace eng {

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    RUBBLE_FIELD(d, mesh);
    RUBBLE_FIELD(d, materials);
    RUBBLE_FIELD(d, castShadows);
    RUBBLE_FIELD(d, receiveShadows);
}

// own_material_ and look_seed_ keep their defaults, so the new renderer's first material() makes
// its own copy instead of changing the original's, and its seed comes from its own position.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      materials(other.materials),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows) {}

MaterialRef MeshRenderer::material() {
    if (materials.empty() || !materials[0]) return nullptr;
    if (!own_material_) {
        // The copy replaces the entry in slot 0, so drawing and later calls use it while other
        // renderers keep the old material.
        materials[0] = instance_copy(*materials[0]);
        own_material_ = true;
    }
    return materials[0];
}

void MeshRenderer::set_material(MaterialRef m) {
    if (materials.empty()) materials.resize(1);
    materials[0] = std::move(m);
    // Tested on the slot because m has been moved from; null counts as nothing owned.
    own_material_ = materials[0] != nullptr;
}

const MaterialRef& MeshRenderer::sharedMaterial() const {
    // The function returns a reference, so the empty case needs an object that outlives the call.
    static const MaterialRef none;
    return materials.empty() ? none : materials[0];
}

void MeshRenderer::set_shared_material(MaterialRef m) {
    if (materials.empty()) materials.resize(1);
    materials[0] = std::move(m);
    own_material_ = false;
}

const Material* MeshRenderer::material_for_slot(size_t slot) const {
    if (slot < materials.size() && materials[slot]) return materials[slot].get();
    return materials.empty() ? nullptr : materials[0].get();
}

uint32_t MeshRenderer::look_seed(const vec3& position) {
    if (look_seed_ != 0) return look_seed_;
    // Centimetres hashed (FNV-1a then a final mix): neighbouring blocks get unrelated numbers.
    uint32_t h = 2166136261u;
    for (int i = 0; i < 3; ++i) {
        // The limit keeps the centimetre value within 1e8, which fits an int32_t; NaN and infinity
        // count as 0.
        const float v = std::isfinite(position[i]) ? std::clamp(position[i], -1e6f, 1e6f) : 0.f;
        const auto c = static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 100.f)));
        // Bytes are taken by shifts, lowest first, so the result does not depend on the machine's
        // byte order.
        for (int b = 0; b < 4; ++b) h = (h ^ ((c >> (8 * b)) & 0xffu)) * 16777619u;
    }
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    // A hash of 0 would read as not yet asked and be worked out again after the object moved, so
    // it becomes 1.
    look_seed_ = h != 0 ? h : 1;
    return look_seed_;
}

void MeshRenderer::OnEnable() { RenderWorld::of(scene()).renderers.add(this); }
void MeshRenderer::OnDisable() { RenderWorld::of(scene()).renderers.remove(this); }

}  // namespace eng
