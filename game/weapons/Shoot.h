#pragma once
// The desktop gun: a rocket launcher and a grenade launcher with three grenades, chosen with the
// wheel or the number buttons; the left button fires at a per-weapon reload interval, the right
// button zooms and shows an aim marker.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/weapons/launch_grace.h"

namespace eng {
class Input;
class Object;
class Camera;
class FirstPersonController;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class Shoot final : public eng::Component {
public:
    float scat = 0;                             // scatter (the settings' Scat from the start on)
    std::vector<eng::Ref<eng::Object>> shotAU;  // shot sounds: 0 rocket, 1 every grenade
    eng::Ref<eng::Object> BG;                   // model shown for weapon 4
    eng::Ref<eng::Object> StG;                  // model shown for weapon 3
    eng::Ref<eng::Object> SmG;                  // model shown for weapon 2
    eng::Ref<eng::Object> targ;                 // aim marker template
    int weapon = 1;                             // selected weapon, 1 to 4
    eng::Ref<eng::Object> rockend;              // rocket in the muzzle: loaded indicator, origin of aim and rockets
    eng::Ref<eng::Object> GRSP;                 // grenade spawn point
    eng::Ref<eng::Object> granadeL;             // grenade launcher model (weapons 2 to 4)
    eng::Ref<eng::Object> rocketL;              // rocket launcher model (weapon 1), with an Animator
    eng::Ref<eng::Object> rocketST;             // rocket template (weapon 1)
    eng::Ref<eng::Object> granadeS;             // grenade template of weapon 2
    eng::Ref<eng::Object> granadeST;            // grenade template of weapon 3
    eng::Ref<eng::Object> granadeB;             // grenade template of weapon 4
    eng::Ref<eng::Object> shootseffect;         // muzzle effect template
    eng::Ref<eng::Camera> cam;                  // player camera; its parent carries the controller
    eng::Ref<eng::Camera> gcam;                 // second camera that zooms with cam
    float Zoom = 2;                             // field of view divisor while zoomed
    // Smallest Zoom taken; below it the view and sensitivities overflow.
    static constexpr float kMinZoom = 0.01f;

    void Start() override;
    void Update() override;

    // Ends a zoom: sensitivities back to the settings' sens, both cameras back to startzoom.
    void Antzoom();

    // Reload factor of a weapon (game seconds per shot at reloadmultiply 1).
    static float reload_factor(int weapon);

    // Read-only views for tests and dumps.
    double next_shot_time() const { return next; }
    // Game seconds the last shot's reload lasts (0 before the first shot).
    double reload_span() const { return reload_span_; }
    bool loaded() const { return endis; }
    bool zoom_started() const { return checkzoom; }
    float zoom_start_fov() const { return startzoom; }

    static void describe(eng::Describe<Shoot>& d);

private:
    // Fires the selected weapon once.
    void MShoot();
    // In a level with a weapon menu: the keys and the wheel step through the equipped pack, and
    // the gun fires (or places where the view points) what the menu equipped.
    void choose_from_pack(const eng::Input& in);
    void fire_from_pack(eng::Object& weapon_template, const eng::quat& rot);
    // Sets off every placed charge (the middle button).
    void set_off_charges();
    eng::FirstPersonController* controller() const;
    void show_models();
    // What the weapon menu equipped, held in the hand when no launcher fires it (placed charges,
    // balls); the launcher models stay hidden meanwhile.
    void hold_equipped(eng::Object& weapon_template);
    static void show(const eng::Ref<eng::Object>& o, bool on);

    bool endis = true;       // rockend shown as loaded
    bool checkzoom = false;  // a zoom happened once
    double next = 0;         // game time after which the next shot is allowed
    float startzoom = 0;     // field of view to restore when the zoom ends
    LaunchGrace grace_;      // shots in their first moments
    double reload_span_ = 0;  // our own: the interval `next` was set with, for the HUD's reload bar
    eng::Ref<eng::Object> held_;           // our own: holds the look of a weapon that has no launcher
    eng::Ref<eng::Object> held_template_;  // the template whose look `held_` shows
    bool in_hand_ = false;                 // `held_` shown instead of the launchers
    bool launchers_hidden_ = false;        // hidden for `held_`, one is shown again when it goes
};

}  // namespace game
