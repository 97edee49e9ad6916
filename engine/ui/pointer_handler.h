#pragma once
// Pointer events sent by the event system to the topmost control under the pointer.
#include "engine/core/math.h"

namespace eng {

class Object;

struct PointerEventData {
    int pointerId = 0;         // touch id, -1 for the mouse
    vec2 position{0};          // screen pixels, origin bottom-left
    vec2 delta{0};             // pixels since the last drag event
    vec2 pressPosition{0};     // where the press began
    Object* pointerPress = nullptr;  // the object that got the press
    const void* pressEventCamera = nullptr;  // screen-space canvases have none
};

// Mixed into components that react to pointers; the event system finds them on the hit object
// or its nearest parent that has one.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
};

}  // namespace eng
