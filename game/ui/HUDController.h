#pragma once
// Hides or fades the HUD, switches the crosshair, and owns the HUD's game-speed slider and pause.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class Image;
class Object;
class Toggle;
}  // namespace eng

namespace game {

class HUDController final : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> hudhide;  // shown and hidden with the HUD
    eng::Ref<eng::Object> hudGS;                 // the HUD's game-speed slider
    eng::Ref<eng::Object> crosshair;             // the crosshair
    eng::Ref<eng::Toggle> gamspeedTgl;           // switch: game-speed slider on the HUD
    eng::Ref<eng::Toggle> crosshairTgl;          // switch: crosshair shown
    std::vector<eng::Ref<eng::Image>> hudimg;    // faded to a tenth while the HUD is hidden
    std::vector<float> imgA;                     // remembered alpha of each hudimg
    bool paused = false;                         // game time stopped by the HUD's pause button

    void Awake() override;
    void Start() override;

    // The HUD pause: stops game time, or resumes at the HUD slider's speed.
    void PauseTime(bool pause);
    // The HUD slider: sets the game speed unless the HUD pause holds it.
    void SetGameSpeed(float spd);
    // Shows (true) or hides and fades (false) the HUD.
    void HUDstat(bool stat);
    void HUDSpeed(bool stat);
    void Crosshair(bool stat);
    // The HUD's settings button: opens the level's pause menu as the cancel input would.
    void open_pause_menu();

    static void describe(eng::Describe<HUDController>& d);
};

}  // namespace game
