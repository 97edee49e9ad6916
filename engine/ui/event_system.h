#pragma once
// Sends pointer events to the topmost UI control under each pointer, and typing to the field
// being edited. One per scene, made when the first canvas comes alive.
#include <map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/ui/pointer_handler.h"

namespace eng {

class Canvas;
class Graphic;
class InputField;

class EventSystem final : public SceneSystem {
public:
    static EventSystem& of(Scene& scene);

    void add_canvas(Canvas* c);
    void remove_canvas(Canvas* c);
    // The topmost graphic that catches pointers at a screen point, nullptr when none.
    Graphic* hit(vec2 screen) const;
    // Whether a pointer is over a control (game code ignores such touches for looking around).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    void early_frame() override;

private:
    struct Pointer {
        Ref<Object> pressed;  // object whose handler got the press
        Ref<Object> hit;      // what was under the press
        vec2 press_position{0};
        vec2 last{0};
        bool seen = false;
    };
    void pointer(int id, vec2 position, bool down, bool up);
    void keyboard();

    std::vector<Ref<Canvas>> canvases_;
    std::map<int, Pointer> pointers_;
    Ref<InputField> focused_;
};

}  // namespace eng
