/*
 * Turns mouse movement into two angles and writes them as the body's world rotation and the view's
 * local rotation. Each angle has an aimed value, changed by input and clamping, and a shown value
 * that follows at once or eases. init has to run first, or the first look would start from angle
 * zero.
 */
#include "engine/control/mouse_look.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"

namespace eng {

namespace {
// Signed angle in -180..180 for an Euler reading in 0..360.
float signed_degrees(float a) { return a > 180 ? a - 360 : a; }
}  // namespace

void MouseLook::describe(Describe<MouseLook>& d) {
    RUBBLE_FIELD(d, xSensitivity);
    RUBBLE_FIELD(d, ySensitivity);
    RUBBLE_FIELD(d, clampVerticalRotation);
    RUBBLE_FIELD(d, minimumX);
    RUBBLE_FIELD(d, maximumX);
    RUBBLE_FIELD(d, smooth);
    RUBBLE_FIELD(d, smoothTime);
    RUBBLE_FIELD(d, lockCursor);
}

void MouseLook::init(const Transform& character, const Transform& camera) {
    // Aimed and shown start equal, so easing has no gap to close. A view at Euler x 350 reads as
    // -10 and gives pitch 10, looking up.
    yaw_ = shown_yaw_ = character.euler_angles().y;
    // Euler x is the downward tilt about the right axis.
    pitch_ = shown_pitch_ = -signed_degrees(camera.local_euler_angles().x);
}

void MouseLook::look_rotation(Transform& character, Transform& camera, const Input& input, float real_dt) {
    if (!lockCursor || input.cursor_locked()) {
        yaw_ += input.GetAxis("Mouse X") * xSensitivity;
        pitch_ += input.GetAxis("Mouse Y") * ySensitivity;
    }
    if (clampVerticalRotation) pitch_ = clamp(pitch_, minimumX, maximumX);
    if (smooth) {
        // At rate 12 a frame of 1/60 s closes 0.2 of the gap; the cap at 1 keeps a long frame from
        // overshooting the aim.
        const float f = clamp(smoothTime * real_dt, 0.f, 1.f);
        shown_yaw_ += (yaw_ - shown_yaw_) * f;
        shown_pitch_ += (pitch_ - shown_pitch_) * f;
    } else {
        shown_yaw_ = yaw_;
        shown_pitch_ = pitch_;
    }
    character.set_rotation(euler(0, shown_yaw_, 0));
    camera.set_local_rotation(euler(-shown_pitch_, 0, 0));
}

void MouseLook::update_cursor_lock(Input& input) const {
    if (!lockCursor) {
        if (input.cursor_locked()) input.set_cursor_locked(false);
        return;
    }
    if (input.GetKeyDown("escape")) input.set_cursor_locked(false);
    else if (input.GetMouseButtonUp(0)) input.set_cursor_locked(true);
}

}  // namespace eng
