#pragma once
// Sends pointer events to the topmost UI control under each pointer, and keys and typing to the
// field being edited or the option list that is open. On canvases that opt in (Canvas::navigation)
// it keeps a focused control that the arrows, Tab and a game controller move and Enter (A)
// activates. One per scene, made when the first canvas comes alive.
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
class Object;
class Selectable;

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

    // The controls navigation moves among: the interactable, active controls of the topmost
    // navigation canvas that has any, in hierarchy order (the Tab order).
    std::vector<Selectable*> navigable() const;
    // The focused control, nullptr when none (it is dropped when it leaves navigable()).
    Selectable* selected() const;
    // Puts the focus on a control, or on the control of an object (nullptr clears it); one
    // outside navigable() is dropped. Menus call it when they open, so a controller starts on
    // their first choice.
    void select(Selectable* s);
    void select(Object* o);
    // Whether the focus is drawn: keyboard or controller navigation is in use (a pointer press
    // hides it until the next navigation input).
    bool focus_visible() const { return focus_visible_ && selected(); }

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
    struct NavInput;
    NavInput nav_input();
    void navigate(const NavInput& n);

    std::vector<Ref<Canvas>> canvases_;
    std::map<int, Pointer> pointers_;
    Ref<InputField> focused_;
    bool cancel_used_ = false;
    Ref<Selectable> selected_;
    bool focus_visible_ = false;
    // The left stick as a direction (0 none, else which way), and when it repeats (real seconds).
    int stick_dir_ = 0;
    double stick_repeat_at_ = 0;
};

}  // namespace eng
