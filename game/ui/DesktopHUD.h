#pragma once
// The desktop player's HUD readouts: the gun's weapon and reload, and the game speed. A key shows
// and hides the whole HUD through the HUD's HUDController, as the touch HUD's switch does.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class RectTransform;
class Text;
}  // namespace eng

namespace game {

class HUDController;
class Shoot;

class DesktopHUD final : public eng::Component {
public:
    eng::Ref<Shoot> gun;                      // the desktop gun, read every frame
    eng::Ref<HUDController> hud;              // shows and hides the HUD
    eng::Ref<eng::Text> weaponText;           // number key and name of the chosen weapon
    eng::Ref<eng::Text> reloadText;           // "Ready", or the game seconds until the next shot
    eng::Ref<eng::RectTransform> reloadFill;  // bar across its parent: the share of the reload done
    eng::Ref<eng::Text> speedText;            // game speed, or "Paused" while time stands still
    std::string toggleKey = "h";              // key that shows and hides the HUD

    void Update() override;

    // Whether the HUD is shown (the toggle key flips it).
    bool shown() const { return shown_; }
    // What the HUD calls weapon 1 to 4 of the desktop gun.
    static const char* weapon_name(int weapon);
    // The weapon readout: the menu's equipped weapon when the level has a menu, else the gun's own.
    static std::string weapon_line(const Shoot& g);

    static void describe(eng::Describe<DesktopHUD>& d);

private:
    bool shown_ = true;
};

}  // namespace game
