#pragma once
// The privacy consent screen: stands before play, with game time held still, until the player
// accepts the privacy policy or the remote configuration says consent is not needed.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class Object;
class Toggle;
}  // namespace eng

namespace game {

class GDPL final : public eng::Component {
public:
    eng::Ref<eng::Object> noeacceptedShow;  // notice asking the player to accept first
    bool rc = true;                         // consent required, as last read from the remote configuration
    static inline bool compleated = false;  // consent done, in this run or an earlier one (set only here)
    eng::Ref<eng::Toggle> acceptPPtgl;      // ticked to accept the privacy policy
    float ts = 1;                           // time scale when the screen opened, restored when it closes
    eng::Ref<eng::Object> focusOnOpen;      // the control keys and a controller start on

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The continue button: closes the screen when the toggle is on, else shows the notice.
    void CheckAcceptPP();
    // Links: the game's privacy policy, the platform vendor's page on data from partner apps,
    // the game's store page.
    void GamePP();
    void GooglePersonal();
    void Review();
    // The remote configuration's update has completed (our notification carries no details: only
    // its arrival counts). A fresh "GDPL" false closes the screen.
    void RemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);
    // Closes the screen for good: time scale back, the step stored as done, analytics may send.
    void Finish();

    // Whether the screen is standing (holding game time) now.
    bool open() const { return holding_; }

    // At program start: consent given in an earlier run lets analytics send from the first frame,
    // whichever scene the run starts in.
    static void program_start();
    static void describe(eng::Describe<GDPL>& d);

private:
    void stop_listening();
    void release_time();
    int listener_ = 0;      // remote configuration listener id, 0 when none
    bool holding_ = false;  // our hold on game time is in force
};

}  // namespace game
