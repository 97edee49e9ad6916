#pragma once
// The desktop player: a capsule body that walks with WASD or the arrow keys, runs with left
// shift, jumps with Space, and looks with the mouse (body turns, view tilts).
//
// Walking and falling are measured in real time, whatever the game speed, so that the player
// moves like a person while the world runs in slow motion; a stopped game stops the player too.
// The body is kinematic and moved by capsule sweeps: walls and blocks stop the player, who
// slides along them and never pushes them (a walk in slow motion would otherwise hit them at
// many times a person's speed in game time).
#include "engine/control/mouse_look.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class Object;
class Rigidbody;
class CapsuleCollider;
struct CapsuleMover;
template <class T>
class Describe;

// Needs a Rigidbody (made kinematic) and an upright CapsuleCollider on its object; the view
// object is a child, inside the capsule so that the view never enters a wall.
// Put the object on layer 2 so that aim and placing rays pass through the player.
class FirstPersonController final : public Component {
public:
    Ref<Object> cam;             // the view object (with the camera), tilted by mouse look
    float forwardSpeed = 6;      // world units per real second
    float backwardSpeed = 4;     // world units per real second
    float strafeSpeed = 5;       // world units per real second
    float runMultiplier = 1.8f;  // while left shift is held
    float jumpSpeed = 6;         // upward speed at take-off, world units per real second
    float gravity = 20;          // world units per real second squared (replaces the world's)
    float groundCheckDistance = 0.08f;  // gap below the capsule that still counts as standing
    float stepOffset = 0.3f;     // steps up and down this high are walked over, world units
    bool airControl = false;     // steer while in the air
    MouseLook mouseLook;

    // Standing on something (updated every physics step).
    bool grounded() const { return grounded_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    static void describe(Describe<FirstPersonController>& d);

private:
    CapsuleMover mover() const;
    vec3 capsule_centre() const;
    void ground_check(const CapsuleMover& m, const vec3& centre);
    vec3 walk_and_fall(const CapsuleMover& m, vec3 centre, float real_dt);

    Rigidbody* body_ = nullptr;
    CapsuleCollider* capsule_ = nullptr;
    vec3 velocity_{0};  // world units per real second
    bool grounded_ = false;
    bool jump_ = false;
};

}  // namespace eng
