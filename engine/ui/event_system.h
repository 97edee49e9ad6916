#pragma once
// Sends pointer events to the topmost UI control under each pointer, and keys and typing to the
// field being edited or the option list that is open. One per scene, made when the first canvas
// comes alive.
#include <map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/ui/pointer_handler.h"

namespace eng {

class Canvas;
class Dropdown;
class Graphic;
class InputField;

class EventSystem final : public SceneSystem {
public:
    static EventSystem& of(Scene& scene);

    void add_canvas(Canvas* c);
    void remove_canvas(Canvas* c);
    // Enabled canvases, lowest sorting order first (the drawing order).
    std::vector<Canvas*> canvases() const;
    // The topmost graphic that catches pointers at a screen point, nullptr when none.
    Graphic* hit(vec2 screen) const;
    // Whether a pointer is over a control (game code ignores such touches for looking around).
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The option list drawn open over everything, nullptr when none is.
    Dropdown* open_list() const;
    // The field being edited, nullptr when none is (a window backend shows its keyboard then).
    InputField* editing() const { return focused_.get(); }
    // Whether this frame's cancel input (Escape) was spent by the UI, closing an option list or
    // ending an edit; game code that opens or closes menus on cancel then leaves it alone.
    bool cancel_used() const { return cancel_used_; }

    void early_frame() override;

private:
    struct Pointer {
        Ref<Object> pressed;  // object whose handler got the press
        Ref<Object> hit;      // what was under the press
        Ref<Dropdown> list;   // an open option list the press landed on
        int option = -1;      // the option row under the press
        vec2 press_position{0};
        vec2 last{0};
        bool seen = false;
    };
    void pointer(int id, vec2 position, bool down, bool up);
    void press(Pointer& p, PointerEventData& e);
    void keyboard();

    std::vector<Ref<Canvas>> canvases_;
    std::map<int, Pointer> pointers_;
    Ref<InputField> focused_;
    bool cancel_used_ = false;
};

}  // namespace eng
