/*
 * Applies a quality level to the shared quality settings, from the field on Awake if it is not
 * negative, or at once through set_level.
 */
#include "engine/render/graphics_quality.h"

#include "engine/data/type_registry.h"
#include "engine/render/quality.h"

namespace eng {

void GraphicsQuality::describe(Describe<GraphicsQuality>& d) {
    RUBBLE_FIELD(d, level);
    RUBBLE_METHOD(d, set_level);
}

void GraphicsQuality::set_level(int index) { quality().set_level(index); }

void GraphicsQuality::Awake() {
    if (level >= 0) quality().set_level(level);
}

}  // namespace eng
