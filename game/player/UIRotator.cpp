/*
 * Awake settles which LookRotator to drive, and OnDrag passes it each drag.
 */
#include "game/player/UIRotator.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "game/player/LookRotator.h"

namespace game {

void UIRotator::describe(eng::Describe<UIRotator>& d) { RUBBLE_FIELD(d, lr); }

void UIRotator::Awake() {
    // A rotator already set wins over the tag search.
    if (lr) return;
    if (eng::Object* p = scene().find_with_tag("Player")) lr = p->get_component<LookRotator>();
}

void UIRotator::OnDrag(eng::PointerEventData& e) {
    // A 50 pixel drag passes 5, which RotateCam multiplies by its own speed.
    if (LookRotator* l = lr.get()) l->RotateCam(e.delta.x / 10, e.delta.y / 10);
}

}  // namespace game
