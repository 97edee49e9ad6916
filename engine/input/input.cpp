/*
 * Collects input events into the state that game code queries during a frame. begin_frame() must
 * run before a frame's events are fed in, since it wipes what lasts one frame: key and button
 * edges, mouse and wheel motion, and ended touches. Held keys, held buttons, the mouse position
 * and the sticks carry over. With mouse_as_touch_ on, the left button and the moves made while it
 * is held are also passed on as a touch.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/check.h"

namespace eng {

namespace {
constexpr int kMouseTouchId = -1;

// Mouse look turns pixels into rotations; one infinite pixel would make the player NaN for good.
bool finite_pixels(vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::string pixels_text(vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", static_cast<double>(v.x), static_cast<double>(v.y));
    return buf;
}
}  // namespace

void Input::begin_frame() {
    down_.clear();
    up_.clear();
    for (int i = 0; i < 3; ++i) mouse_down_[i] = mouse_up_[i] = false;
    mouse_delta_ = vec2(0);
    wheel_ = 0;
    typed_.clear();
    // Ended touches leave; the rest become stationary until they move.
    std::erase_if(touches_, [this](const Touch& t) {
        // An ended touch stays in the list for the rest of its frame, so it can be seen once with
        // that phase.
        const bool gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (gone) touch_last_.erase(t.fingerId);
        return gone;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = vec2(0);
    }
}

void Input::key_event(const std::string& key, bool down) {
    if (down) {
        // The edge is set only on a change, so repeated down events while held add nothing. A
        // press and release within one frame leave both edges set and the key not held.
        if (!held_.count(key)) down_.insert(key);
        held_.insert(key);
    } else {
        if (held_.count(key)) up_.insert(key);
        held_.erase(key);
    }
}

void Input::mouse_move(vec2 p) {
    // Two finite positions can still differ by infinity, as 3e38 and -3e38 do, so the summed step
    // is checked as well.
    RUBBLE_WARN_RETURN_IF(!finite_pixels(p) || !finite_pixels(mouse_delta_ + (p - mouse_)),
                          "input: refused mouse move to " + pixels_text(p) + ", not a finite position or step");
    mouse_delta_ += p - mouse_;
    mouse_ = p;
    if (mouse_as_touch_ && mouse_held_[0]) touch_event(kMouseTouchId, TouchPhase::Moved, p);
}

void Input::mouse_button_event(MouseButton b, bool down) {
    const int i = static_cast<int>(b);
    // Both edges compare with the previous state, so mouse_held_ is updated after them.
    if (down && !mouse_held_[i]) mouse_down_[i] = true;
    if (!down && mouse_held_[i]) mouse_up_[i] = true;
    mouse_held_[i] = down;
    if (mouse_as_touch_ && b == MouseButton::Left)
        touch_event(kMouseTouchId, down ? TouchPhase::Began : TouchPhase::Ended, mouse_);
}

void Input::gamepad_stick_event(GamepadStick stick, vec2 v) {
    RUBBLE_WARN_RETURN_IF(!finite_pixels(v), "input: refused a non-finite stick position " + pixels_text(v));
    // Each axis is clamped by itself, so a diagonal (1, 1) passes unchanged.
    sticks_[static_cast<int>(stick)] = vec2(clamp(v.x, -1, 1), clamp(v.y, -1, 1));
}

void Input::wheel_event(float steps) {
    // The sum is checked, so the running total stays finite too.
    RUBBLE_WARN_RETURN_IF(!std::isfinite(wheel_ + steps), "input: refused a non-finite wheel step");
    wheel_ += steps;
}

void Input::touch_event(int id, TouchPhase phase, vec2 p) {
    RUBBLE_WARN_RETURN_IF(!finite_pixels(p),
                          "input: refused touch " + std::to_string(id) + " at " + pixels_text(p) + ", not finite");
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; });
    if (phase == TouchPhase::Began || it == touches_.end()) {
        if (it == touches_.end()) {
            touches_.push_back(Touch{id, p, vec2(0), TouchPhase::Began});
            touch_last_[id] = p;
            return;
        }
    }
    // Steps add up within a frame: moving from x 10 to 13 and then to 18 gives 8.
    it->deltaPosition += p - it->position;
    it->position = p;
    // A touch that began this frame keeps Began while it moves, so its start is still seen; an end
    // overrides it.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) it->phase = phase;
    else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
}

void Input::set_screen_size(int w, int h) {
    // A size of 0 x 0 is stored as 1 x 1, so neither side is set to zero.
    screen_w_ = std::max(w, 1);
    screen_h_ = std::max(h, 1);
}

bool Input::GetKey(const std::string& k) const { return held_.count(k) > 0; }
bool Input::GetKeyDown(const std::string& k) const { return down_.count(k) > 0; }
bool Input::GetKeyUp(const std::string& k) const { return up_.count(k) > 0; }

// Numbers outside 0 to 2 read as button 0.
static int button_index(int b) { return b < 0 || b > 2 ? 0 : b; }
bool Input::GetMouseButton(int b) const { return mouse_held_[button_index(b)]; }
bool Input::GetMouseButtonDown(int b) const { return mouse_down_[button_index(b)]; }
bool Input::GetMouseButtonUp(int b) const { return mouse_up_[button_index(b)]; }

bool Input::cancel_down() const {
    return GetKeyDown("escape") || GetKeyDown("gamepad b") || GetKeyDown("gamepad back") || GetKeyDown("gamepad start");
}

bool Input::GetButton(const std::string& name) const {
    if (name == "Fire1") return GetMouseButton(0) || GetKey("left ctrl");
    if (name == "Jump") return GetKey("space");
    // Tests the same four keys as cancel_down(); change both together.
    if (name == "Cancel")
        return GetKey("escape") || GetKey("gamepad b") || GetKey("gamepad back") || GetKey("gamepad start");
    return GetKey(name);
}

bool Input::GetButtonDown(const std::string& name) const {
    if (name == "Fire1") return GetMouseButtonDown(0) || GetKeyDown("left ctrl");
    if (name == "Jump") return GetKeyDown("space");
    if (name == "Cancel") return cancel_down();
    return GetKeyDown(name);
}

float Input::GetAxis(const std::string& name) const {
    auto pair = [this](const char* neg1, const char* neg2, const char* pos1, const char* pos2) {
        float v = 0;
        if (GetKey(pos1) || GetKey(pos2)) v += 1;
        if (GetKey(neg1) || GetKey(neg2)) v -= 1;
        return v;
    };
    // A resting stick drifts a little; past the dead zone its travel is rescaled to start at 0.
    auto stick = [this](float v) {
        constexpr float kDeadZone = 0.2f;
        const float a = std::abs(v);
        // 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and copysign restores the direction, so full travel
        // of -1 still gives -1.
        return a <= kDeadZone ? 0.f : std::copysign((a - kDeadZone) / (1 - kDeadZone), v);
    };
    const vec2 left = sticks_[static_cast<int>(GamepadStick::Left)];
    // Keys and stick add up: d with the stick at 0.6 makes 1.5, which is cut to 1.
    if (name == "Horizontal") return clamp(pair("a", "left", "d", "right") + stick(left.x), -1, 1);
    if (name == "Vertical") return clamp(pair("s", "down", "w", "up") + stick(left.y), -1, 1);
    // Mouse motion in the units mouse-look expects (a tenth of a pixel).
    if (name == "Mouse X") return mouse_delta_.x * 0.1f;
    if (name == "Mouse Y") return mouse_delta_.y * 0.1f;
    if (name == "Mouse ScrollWheel") return wheel_ * 0.1f;
    return 0;
}

}  // namespace eng
