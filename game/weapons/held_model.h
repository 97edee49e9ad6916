#pragma once
// The look of a weapon in the hand. Placed charges and balls have no launcher of their own, so
// the desktop gun holds a copy of the weapon's own meshes instead of an empty launcher.

namespace eng {
class Object;
}

namespace game {

// Replaces what `holder` shows by the meshes of `weapon` (a template) at their poses in it,
// centred on the holder and scaled so that the whole is `size` metres at its longest. False, with
// nothing shown, when the weapon has no mesh.
bool show_held_model(eng::Object& holder, const eng::Object& weapon, float size);

}  // namespace game
