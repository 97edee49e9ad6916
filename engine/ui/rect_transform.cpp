/*
 * Works out a rectangle by walking up its parents to the canvas and applying anchors, size and
 * pivot at each level on the way back. Nothing is cached, so a changed field shows in the next
 * call. Screen pixels are canvas units times the canvas scale.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/ui/canvas.h"

namespace eng {

void RectTransform::describe(Describe<RectTransform>& d) {
    RUBBLE_FIELD(d, anchorMin);
    RUBBLE_FIELD(d, anchorMax);
    RUBBLE_FIELD(d, pivot);
    RUBBLE_FIELD(d, anchoredPosition);
    RUBBLE_FIELD(d, sizeDelta);
}

Canvas* RectTransform::canvas() const { return object()->get_component_in_parent<Canvas>(); }

UIRect RectTransform::canvas_rect() const {
    UIRect parent;
    const Object* p = object()->parent();
    const RectTransform* prt = p ? p->get_component<RectTransform>() : nullptr;
    if (object()->get_component<Canvas>() || !prt) {
        // A canvas (or a stray rectangle) spans the whole canvas.
        const Canvas* c = canvas();
        // Without a canvas a fixed size stands in, so the layout still gives a result.
        parent = UIRect{vec2(0), c ? c->size() : vec2(1920, 1080)};
        if (object()->get_component<Canvas>()) return parent;
    } else {
        parent = prt->canvas_rect();
    }
    const vec2 amin = parent.min + anchorMin * parent.size;
    const vec2 amax = parent.min + anchorMax * parent.size;
    const vec2 size = (amax - amin) + sizeDelta;
    // In a parent 1000 wide, with anchors at 0.5, pivot 0, offset 20 and sizeDelta 100, the pivot
    // lands at 520 and the rectangle spans 520 to 620.
    const vec2 pivot_at = amin + (amax - amin) * pivot + anchoredPosition;
    return UIRect{pivot_at - pivot * size, size};
}

UIRect RectTransform::screen_rect() const {
    const Canvas* c = canvas();
    const float s = c ? c->scale_factor() : 1.f;
    const UIRect r = canvas_rect();
    return UIRect{r.min * s, r.size * s};
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, vec2 screen, vec2& local) {
    const Canvas* c = rect.canvas();
    if (!c) return false;
    const float s = c->scale_factor();
    // Written this way round, the test rejects NaN as well as zero and negative scales before the
    // division.
    if (!(s > 0)) return false;
    const UIRect r = rect.canvas_rect();
    const vec2 pivot_at = r.min + rect.pivot * r.size;
    local = screen / s - pivot_at;
    return true;
}

}  // namespace eng
