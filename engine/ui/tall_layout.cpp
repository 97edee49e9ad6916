#include "engine/ui/tall_layout.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void TallLayout::describe(Describe<TallLayout>& d) {
    RUBBLE_FIELD(d, anchorMin);
    RUBBLE_FIELD(d, anchorMax);
    RUBBLE_FIELD(d, pivot);
    RUBBLE_FIELD(d, anchoredPosition);
    RUBBLE_FIELD(d, sizeDelta);
}

void TallLayout::Awake() {
    if (const RectTransform* r = object()->get_component<RectTransform>())
        wide_ = {r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta};
}

// A menu opened on a turned phone is laid out before its first frame is drawn.
void TallLayout::OnEnable() { apply(); }

// The window may turn or be resized while shown.
void TallLayout::Update() { apply(); }

void TallLayout::apply() {
    RectTransform* r = object()->get_component<RectTransform>();
    if (!r) return;
    const Input& in = engine().input();
    const int tall = in.screen_height() > in.screen_width() ? 1 : 0;
    if (tall == applied_) return;
    applied_ = tall;
    const Rect t{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
    const Rect& use = tall ? t : wide_;
    r->anchorMin = use.anchorMin;
    r->anchorMax = use.anchorMax;
    r->pivot = use.pivot;
    r->anchoredPosition = use.anchoredPosition;
    r->sizeDelta = use.sizeDelta;
}

}  // namespace eng
