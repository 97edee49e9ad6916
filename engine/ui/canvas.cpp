#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace eng {

void Canvas::describe(Describe<Canvas>& d) {
    RUBBLE_FIELD(d, referenceResolution);
    RUBBLE_FIELD(d, matchWidthOrHeight);
    RUBBLE_FIELD(d, sortingOrder);
    RUBBLE_FIELD(d, minimumSize);
    RUBBLE_FIELD(d, tallMinimumSize);
    RUBBLE_FIELD(d, navigation);
}

void Canvas::OnEnable() { EventSystem::of(scene()).add_canvas(this); }
void Canvas::OnDisable() {
    if (EventSystem* e = scene().system<EventSystem>()) e->remove_canvas(this);
}

float Canvas::scale_factor() const {
    const Input& in = engine().input();
    const float w = static_cast<float>(in.screen_width()), h = static_cast<float>(in.screen_height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blend the width and height ratios in log space, so portrait and landscape both fit.
    const float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    const float m = clamp(matchWidthOrHeight, 0, 1);
    float s = std::exp2(lw + (lh - lw) * m);
    // A window much narrower or flatter than the layout scales it down further, never cutting it off.
    const vec2 least = h > w && (tallMinimumSize.x > 0 || tallMinimumSize.y > 0) ? tallMinimumSize : minimumSize;
    if (least.x > 0) s = std::min(s, w / least.x);
    if (least.y > 0) s = std::min(s, h / least.y);
    return s;
}

vec2 Canvas::size() const {
    const Input& in = engine().input();
    const float s = scale_factor();
    return vec2(static_cast<float>(in.screen_width()), static_cast<float>(in.screen_height())) / s;
}

}  // namespace eng
