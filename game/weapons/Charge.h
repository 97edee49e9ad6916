#pragma once
// The explosive behaviour of every explosive weapon object: goes off once, on contact, when its
// fuse runs out or from the detonator, and hands its values to a new explosion object.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Object;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class Charge final : public eng::Component {
public:
    float peakTime = 0;                    // explosion's maxRadTime (expansion time unit)
    float radius = 0;                      // explosion's distance (full radius)
    float duration = 0;                    // explosion's lifetime, game seconds
    float force = 0;                       // explosion's Hit; negative pulls
    float sizer = 1;                       // scale of the visual explosion
    eng::Ref<eng::Object> exsound;         // explosion sound template (optional)
    eng::Ref<eng::Object> Explosion;       // visual explosion template (optional)
    eng::Ref<eng::Object> ForceExplosion;  // explosion object template (optional)
    float LifeTime = 0;                    // fuse in game seconds; 0 or less: no fuse
    eng::Ref<eng::Object> spawn;           // where sound, visual and explosion appear; unset: this object
    eng::Ref<eng::Object> smoke;           // smoke trail child (optional)

    void Awake() override;
    void OnCollisionEnter(const eng::Collision& c) override;
    void OnTriggerEnter(eng::Collider& other) override;

    // Detonation; does nothing once the charge went off.
    void Dead();
    // The fuse, scheduled by name when the charge is created.
    void DeadT();

    // True until the charge went off.
    bool armed() const { return ce; }

    static void describe(eng::Describe<Charge>& d);

private:
    void touched();

    bool ce = true;  // armed
};

}  // namespace game
