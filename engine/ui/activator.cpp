/*
 * Switches the component's own object on or off, and registers the methods by name.
 */
#include "engine/ui/activator.h"

#include "engine/core/object.h"
#include "engine/data/type_registry.h"

namespace eng {

void Activator::describe(Describe<Activator>& d) {
    RUBBLE_METHOD(d, SetActive);
    RUBBLE_METHOD(d, SetHidden);
    RUBBLE_METHOD(d, Show);
    RUBBLE_METHOD(d, Hide);
    RUBBLE_METHOD(d, Flip);
}

void Activator::SetActive(bool active) { object()->set_active(active); }

// Reads the object's own flag, the one SetActive writes.
void Activator::Flip() { object()->set_active(!object()->active_self()); }

}  // namespace eng
