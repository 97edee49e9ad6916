#include "engine/render/mesh_renderer.h"

#include "engine/data/type_registry.h"
#include "engine/render/render_world.h"

namespace eng {

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    RUBBLE_FIELD(d, mesh);
    RUBBLE_FIELD(d, materials);
    RUBBLE_FIELD(d, castShadows);
    RUBBLE_FIELD(d, receiveShadows);
}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      materials(other.materials),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows) {}

MaterialRef MeshRenderer::material() {
    if (materials.empty() || !materials[0]) return nullptr;
    if (!own_material_) {
        materials[0] = instance_copy(*materials[0]);
        own_material_ = true;
    }
    return materials[0];
}

void MeshRenderer::set_material(MaterialRef m) {
    if (materials.empty()) materials.resize(1);
    materials[0] = std::move(m);
    own_material_ = materials[0] != nullptr;
}

const MaterialRef& MeshRenderer::sharedMaterial() const {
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

void MeshRenderer::OnEnable() { RenderWorld::of(scene()).renderers.add(this); }
void MeshRenderer::OnDisable() { RenderWorld::of(scene()).renderers.remove(this); }

}  // namespace eng
