#pragma once
// What a block or fragment is made of, for the sounds and bursts that answer a hit.
namespace eng {
class Object;
}

namespace game {

enum class BlockMaterial { Stone = 0, Wood = 1, Glass = 2 };

// From the object's drawn material ("Glass", "Wood beam", "Wood planks" and their instances),
// else from its join type (1 wood); everything else is stone.
BlockMaterial material_of(const eng::Object& o, int join_type);

}  // namespace game
