/*
 * Builds the view from two accumulated angles instead of adding small turns to the present
 * rotation. Joystick input passes through Update and RotCharW to RotateCam, which recomputes the
 * local rotation from strot, angH and angV on each call.
 */
#include "game/player/LookRotator.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "game/player/Jost.h"
#include "game/settings/scenesettings.h"

namespace game {

void LookRotator::describe(eng::Describe<LookRotator>& d) {
    RUBBLE_FIELD(d, speed);
    RUBBLE_FIELD(d, js);
    RUBBLE_METHOD(d, ResetRot);
    RUBBLE_METHOD(d, RotCharW);
}

void LookRotator::Start() {
    speed = scenesettings::sens > 0 ? scenesettings::sens : 1;
    strot = transform().local_rotation();
}

void LookRotator::ResetRot() {
    // The angles must be zeroed along with the new base, or the next RotateCam would apply the old
    // turn a second time.
    angH = angV = 0;
    strot = transform().local_rotation();
}

void LookRotator::RotateCam(float xInput, float yInput) {
    angH += speed * xInput;
    angV += speed * yInput;
    // Clamping the stored angle keeps no excess, so from the limit a turn back shows at once.
    if (angV > 90) angV = 90;
    if (angV < -90) angV = -90;
    // Yaw about the base's up axis, then pitch about the yawed right axis.
    transform().set_local_rotation(strot * eng::angle_axis(angH, eng::vec3(0, 1, 0)) *
                                   eng::angle_axis(angV, eng::vec3(-1, 0, 0)));
}

void LookRotator::Update() {
    if (eng::engine().input().touchCount() > 0) RotCharW();
}

void LookRotator::RotCharW() {
    const Jost* j = js.get();
    if (!j) return;
    const float h = j->Horizontal(), v = j->Vertical();
    if (h == 0 && v == 0) return;
    const float dt = eng::time().delta();
    // Full deflection for 0.02 s at speed 1 adds 5 degrees.
    RotateCam(h * dt * 250, v * dt * 250);
}

}  // namespace game
