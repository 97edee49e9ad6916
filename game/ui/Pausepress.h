#pragma once
// Opens and closes the pause menu with the cancel input (Escape, the device back key).
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class Object;
}  // namespace eng

namespace game {

class Pausepress final : public eng::Component {
public:
    bool paused = false;         // the menu's open state as the cancel input sees it
    eng::Ref<eng::Object> menu;  // the menu root carrying PauseMenu

    // Runs the menu's initialisation.
    void Start() override;
    // Reads the cancel input after every Update, so a zoom it ends is over first.
    void LateUpdate() override;

    // Shows the menu and stops the game.
    void Paus();
    // Resumes play and hides the menu.
    void Cont();

    static void describe(eng::Describe<Pausepress>& d);
};

}  // namespace game
