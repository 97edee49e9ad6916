#pragma once
// The touch launcher: places, launches and detonates the current weapon, fires automatically at
// a chosen rate, clears the field, and shows the count of live charges.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "game/weapons/launch_grace.h"

namespace eng {
class Object;
class Text;
class Toggle;
class Slider;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class SLite final : public eng::Component {
public:
    static inline SLite* SL = nullptr;       // the scene's launcher; the first created wins

    eng::Ref<eng::Object> launchTemplate;    // current weapon (set by the weapon menu)
    float scat = 10;                         // scatter of launched objects
    std::vector<eng::Ref<eng::Object>> shotAU;  // element 0: launch sound template
    eng::Ref<eng::Text> bombsT;              // counter display
    eng::Ref<eng::Toggle> autotgl;           // auto-fire switch (bound to ToggleAutoShoot)
    eng::Ref<eng::Slider> autotmSlid;        // auto-fire rate, shots per second (bound to SetAutoSpeed)
    float autotime = 1;                      // interval between automatic shots, seconds

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Ray along the view; the weapon is created where it hits.
    void Place();
    // The fire button: launches a weapon with a body, else sets off every charge.
    void Shoot();
    // Launches the current weapon once.
    void MShoot();
    // Sets off every charge.
    void Boom();
    // Removes every weapon object and explosion.
    void ClearAll();
    // A charge went off: recount the live ones (the detonating one is still counted by its tag).
    void DeadRocket();
    // Rate slider handler: shots per second.
    void SetAutoSpeed(float tm);
    // Auto-fire toggle handler.
    void ToggleAutoShoot(bool sht);

    // Read-only views for tests and dumps.
    int live_charges() const { return bmbsc; }
    int max_charges() const { return mxbmb; }
    bool auto_firing() const { return autoshoot; }

    static void describe(eng::Describe<SLite>& d);

private:
    eng::Seq AutoShoot();
    void write_counter();

    int bmbsc = 0;           // live charges
    int mxbmb = 1000;        // most live charges
    bool autoshoot = false;  // auto-fire running
    uint32_t auto_run_ = 0;  // ends an older auto-fire run when a new one starts
    LaunchGrace grace_;      // launched weapons in their first moments
};

}  // namespace game
