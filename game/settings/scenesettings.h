#pragma once
// The settings record of the running program and the level's per-scene switches.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace eng {
class Object;
class Slider;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class scenesettings final : public eng::Component {
public:
    // Per-scene switches and references, set in the scene file.
    std::vector<eng::Ref<eng::Object>> dust;     // effect templates: ground dust, stone, wood and glass bursts
    float ExplMult = 1;                          // explosion power multiplier (replaced at load)
    bool ProDest = true;                         // collision damage
    bool Collapses = true;                       // dynamic blocks with joints; explosion force pulses
    bool TerDeform = true;                       // explosions dig craters (cleared at load)
    bool Light = true;                           // explosion and rocket lights shown
    bool Smoke = true;                           // explosion, charge and rocket smoke shown
    bool AdditionDebs = true;                    // extra debris burst on hit blocks
    std::vector<eng::Ref<eng::Object>> loadscrn; // loading-screen panels to choose from
    eng::Ref<eng::Object> loadcam;               // camera shown while a level loads
    eng::Ref<eng::Object> loadpanel;             // panel chosen for the current load
    eng::Ref<eng::Slider> loadbar;               // progress bar of the load, on the loading panels

    // The static record: lives for the whole run, survives scene changes.
    static inline scenesettings* SS = nullptr;   // the settings component of the current scene
    static inline bool NP = true;                // better physics (continuous detection for fragments)
    static inline int type = 0;                  // destruction detail level, -1..5
    static inline int col = 1;                   // collision-quality choice (kept and saved)
    static inline int glas = 0;                  // kept and saved, read by nothing else
    static inline int liteexpl = 1;              // tool explosions: 0 selects the fast set
    static inline int debries = 10;              // debris retention in tenths, 0..10
    static inline int explosion = 1;             // visual explosions shown
    static inline int explosionpack = 1;         // explosion-pack choice (kept)
    static inline float reloadmultiply = 1;      // gun reload interval multiplier
    static inline float rate = 0.3f;             // game speed (time scale)
    static inline float FDT = 0.9f;              // physics quality: divisor of the physics step
    static inline float sens = 1;                // look sensitivity
    static inline float MscV = 0.1f;             // music volume
    static inline float FXV = 0.1f;              // effects volume
    static inline float MastV = 1;               // master volume
    static inline float FOV = 60;                // camera field of view, degrees
    static inline float Scat = 10;               // scatter of fired and launched objects
    // Live fragments at most. Past half of it a block breaks into its coarsest set, and into a
    // dust puff when that would go past the whole: every awake piece costs some 30 us a step on
    // one core, and a blast that made thousands would freeze the game.
    static inline int debris_budget = 1000;

    static constexpr float StoneHoldForce = 1.5f;  // hold factor of stone joints
    static constexpr float WoodHoldForce = 0.5f;   // hold factor of wood joints
    static constexpr float AllHoldForce = 1.0f;    // hold factor of every other join type

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Applies `rate` as the time scale and keeps the physics step a fixed share of real time.
    void SetSpeed();
    // Loads the level with build index `lvl` behind a randomly chosen loading screen.
    void Load(int lvl);

    static void describe(eng::Describe<scenesettings>& d);

private:
    eng::Seq Loading(int lvl);
};

// Registers the settings components and their dump section.
void register_settings();

}  // namespace game
