#pragma once
// Draws a mesh on its object's transform with one material per submesh.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/mesh.h"
#include "engine/render/material.h"

namespace eng {

template <class T>
class Describe;

class MeshRenderer final : public Component {
public:
    MeshRef mesh;                          // what is drawn; nothing when empty
    std::vector<MaterialRef> materials;    // per submesh: 0 outer surface, 1 broken interior faces
    bool castShadows = true;
    bool receiveShadows = true;

    MeshRenderer() = default;
    // A copy shares the materials; it has no instance copy of its own yet.
    MeshRenderer(const MeshRenderer& other);

    // This renderer's own copy of material slot 0, made on first ask and named "<name> (Instance)".
    // Changing it changes this renderer only. nullptr when the renderer has no material.
    MaterialRef material();
    // Gives the renderer `m` as its own material in slot 0 (no further copy is made for it).
    void set_material(MaterialRef m);
    // The material in slot 0 as shared with other renderers (the instance copy once one was made).
    const MaterialRef& sharedMaterial() const;
    // Puts a shared material in slot 0; a later material() copies it again.
    void set_shared_material(MaterialRef m);
    // Material of a submesh slot: the slot's own, else slot 0's; nullptr when there is none.
    const Material* material_for_slot(size_t slot) const;
    // A number of this renderer's own that varies its look (tint, texture offset), fixed the first
    // time it is asked from where the object then stands: the same wall looks the same every run.
    uint32_t look_seed(const vec3& position);

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<MeshRenderer>& d);

private:
    bool own_material_ = false;  // slot 0 holds this renderer's instance copy
    uint32_t look_seed_ = 0;     // 0 until first asked
};

}  // namespace eng
