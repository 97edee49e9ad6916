/*
 * Sorts an object into glass, wood or stone by how its material's name begins, case-sensitively,
 * so any suffix is ignored; the join type decides only when neither prefix matches.
 */
#include "game/destruction/block_material.h"

#include <string_view>

#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "game/destruction/join_rules.h"

namespace game {

BlockMaterial material_of(const eng::Object& o, int join_type) {
    if (const auto* r = o.get_component<eng::MeshRenderer>())
        if (const eng::MaterialRef& m = r->sharedMaterial()) {
            const std::string_view name = m->name;
            if (name.starts_with("Glass")) return BlockMaterial::Glass;
            // Beams join anything (type 9) but are wood all the same.
            if (name.starts_with("Wood")) return BlockMaterial::Wood;
        }
    // Glass is never recognised from here: an object with no renderer, no material or another name
    // comes out as stone unless its join type is kWood.
    return join_type == kWood ? BlockMaterial::Wood : BlockMaterial::Stone;
}

}  // namespace game
