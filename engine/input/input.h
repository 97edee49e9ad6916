#pragma once
// Input state of the current frame: keys, mouse, wheel, touches, named axes and buttons.
// Devices (SDL) and scripts feed events; game code reads the state.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    vec2 position{0};       // pixels, origin bottom-left
    vec2 deltaPosition{0};  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };
enum class GamepadStick { Left = 0, Right = 1 };

class Input {
public:
    // Frame loop use: what was pressed or released last frame stops counting as "down"/"up".
    void begin_frame();

    // Event feeding (devices and scripts). Key names: "a".."z", "0".."9", "space", "escape",
    // "left", "right", "up", "down", "left shift", "return", "tab", "f11", "f12". Game controller
    // buttons come as keys too: "gamepad a", "gamepad b", "gamepad back", "gamepad start",
    // "gamepad dpad up"... (see key_names.h).
    void key_event(const std::string& key, bool down);
    // A controller stick's position, each axis -1..1 with up and right positive (values outside
    // are clamped, non-finite ones refused).
    void gamepad_stick_event(GamepadStick stick, vec2 value);
    void mouse_move(vec2 pixels);
    void mouse_button_event(MouseButton b, bool down);
    void wheel_event(float steps);
    void touch_event(int id, TouchPhase phase, vec2 pixels);
    void set_screen_size(int w, int h);
    // Text typed this frame (UTF-8), for the input field being edited.
    void text_event(const std::string& utf8) { typed_ += utf8; }
    const std::string& typed_text() const { return typed_; }
    // With the desktop scheme on, the mouse never counts as a touch.
    void set_mouse_as_touch(bool on) { mouse_as_touch_ = on; }
    bool mouse_as_touch() const { return mouse_as_touch_; }
    void set_cursor_locked(bool locked) { cursor_locked_ = locked; }
    bool cursor_locked() const { return cursor_locked_; }

    bool GetKey(const std::string& key) const;
    bool GetKeyDown(const std::string& key) const;
    bool GetKeyUp(const std::string& key) const;
    bool GetMouseButton(int b) const;
    bool GetMouseButtonDown(int b) const;
    bool GetMouseButtonUp(int b) const;
    // Held state of the named buttons "1".."4", "Fire1", "Jump", "Cancel".
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    // "Horizontal", "Vertical" (-1..1 from keys and the left stick past its dead zone), "Mouse X",
    // "Mouse Y" (mouse motion this frame), "Mouse ScrollWheel" (wheel steps this frame × 0.1).
    float GetAxis(const std::string& name) const;
    // The cancel input (Escape, gamepad B, Back or Start) went down this frame.
    bool cancel_down() const;
    // A stick's position as the controller reports it, no dead zone applied.
    vec2 gamepad_stick(GamepadStick stick) const { return sticks_[static_cast<int>(stick)]; }

    vec2 mousePosition() const { return mouse_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    int screen_width() const { return screen_w_; }
    int screen_height() const { return screen_h_; }

private:
    std::unordered_set<std::string> held_, down_, up_;
    bool mouse_held_[3] = {false, false, false};
    bool mouse_down_[3] = {false, false, false};
    bool mouse_up_[3] = {false, false, false};
    vec2 mouse_{0};
    vec2 mouse_delta_{0};
    vec2 sticks_[2] = {vec2(0), vec2(0)};
    float wheel_ = 0;
    std::string typed_;
    std::vector<Touch> touches_;
    std::unordered_map<int, vec2> touch_last_;
    int screen_w_ = 1920;
    int screen_h_ = 1080;
    bool mouse_as_touch_ = false;
    bool cursor_locked_ = false;
};

}  // namespace eng
