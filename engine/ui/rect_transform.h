#pragma once
// Rectangle layout of UI objects inside their parent's rectangle, in canvas units.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Canvas;
template <class T>
class Describe;

// An axis-aligned rectangle: min corner and size.
struct UIRect {
    vec2 min{0};
    vec2 size{0};
    vec2 max() const { return min + size; }
    vec2 center() const { return min + size * 0.5f; }
    bool contains(vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class RectTransform final : public Component {
public:
    vec2 anchorMin{0.5f};       // parent-relative corner of the anchor box, 0..1
    vec2 anchorMax{0.5f};
    vec2 pivot{0.5f};           // own point that anchoredPosition places, 0..1 of the size
    vec2 anchoredPosition{0};   // pivot offset from the anchor reference point, canvas units
    vec2 sizeDelta{100};        // size beyond the anchor box, canvas units

    // The rectangle in canvas units (origin bottom-left of the canvas).
    UIRect canvas_rect() const;
    // Width and height in canvas units.
    vec2 size() const { return canvas_rect().size; }
    // The canvas this rectangle is drawn on (nearest in the parents); nullptr when none.
    Canvas* canvas() const;
    // The screen rectangle in pixels (origin bottom-left).
    UIRect screen_rect() const;

    static void describe(Describe<RectTransform>& d);
};

// Converts a screen point (pixels, bottom-left origin) into the rectangle's own coordinates,
// relative to its pivot, in canvas units. False when the rectangle is on no canvas.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, vec2 screen, vec2& local);

}  // namespace eng
