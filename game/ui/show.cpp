/*
 * Both functions work on the object's own active flag, and shown answers false for an unset
 * reference.
 */
#include "game/ui/show.h"

#include "engine/core/object.h"

namespace game {

void show(const eng::Ref<eng::Object>& o, bool on) {
    if (eng::Object* p = o.get(); p && p->active_self() != on) p->set_active(on);
}

bool shown(const eng::Ref<eng::Object>& o) {
    const eng::Object* p = o.get();
    return p && p->active_self();
}

}  // namespace game
