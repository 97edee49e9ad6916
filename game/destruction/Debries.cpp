/*
 * Replaces its object by an instance of the debries template at the same pose; with no template
 * set, the object is just removed.
 */
#include "game/destruction/Debries.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"

namespace game {

void Debries::describe(eng::Describe<Debries>& d) {
    RUBBLE_FIELD(d, debries);
    RUBBLE_METHOD(d, Dead);
}

void Debries::Dead() {
    if (eng::Object* t = debries.get()) scene().instantiate(*t, transform().position(), transform().rotation());
    scene().destroy(object());
}

}  // namespace game
