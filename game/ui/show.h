#pragma once
// Showing and hiding optional objects that menus reference: an unset reference is skipped, and
// an object already in the wanted state is left alone, so its enable steps do not run again.
#include "engine/core/handle.h"

namespace eng {
class Object;
}

namespace game {

void show(const eng::Ref<eng::Object>& o, bool on);
// Whether `o` is set and shown itself (its parents aside).
bool shown(const eng::Ref<eng::Object>& o);

}  // namespace game
