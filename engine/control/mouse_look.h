#pragma once
// Mouse look of the first-person controller: the mouse turns the body left and right and tilts
// the view up and down, and the pointer is locked while playing.
#include "engine/core/math.h"

namespace eng {

class Input;
class Transform;
template <class T>
class Describe;

// A record of the controller (its scene-file key is "mouseLook").
struct MouseLook {
    float xSensitivity = 2;             // degrees of turn per "Mouse X" unit
    float ySensitivity = 2;             // degrees of tilt per "Mouse Y" unit
    bool clampVerticalRotation = true;  // keep the tilt within minimumX..maximumX
    float minimumX = -85;               // degrees, looking down
    float maximumX = 85;                // degrees, looking up
    bool smooth = false;                // ease towards the aimed rotation
    float smoothTime = 12;              // easing rate per real second
    bool lockCursor = true;             // lock the pointer while playing; look only while locked

    // Starts from the current rotations of the body and the view.
    void init(const Transform& character, const Transform& camera);
    // One frame of look: the body turns about world up, the view tilts about its own right axis.
    void look_rotation(Transform& character, Transform& camera, const Input& input, float real_dt);
    // Escape releases the pointer; a left click in the window locks it again.
    void update_cursor_lock(Input& input) const;
    // Body yaw and view tilt the look is heading for, degrees.
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    static void describe(Describe<MouseLook>& d);

private:
    float yaw_ = 0;
    float pitch_ = 0;  // positive looks up
    float shown_yaw_ = 0;
    float shown_pitch_ = 0;
};

}  // namespace eng
