#pragma once
// Two optional counters on the HUD: frames per second and the rigid bodies in the scene.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace eng {
template <class T>
class Describe;
class Text;
class Toggle;
}  // namespace eng

namespace game {

class StatBar final : public eng::Component {
public:
    bool cntRBs = true;                 // rigid-body counter on
    bool cntFPS = true;                 // frames-per-second counter on
    eng::Ref<eng::Text> objsT;          // rigid-body count
    eng::Ref<eng::Text> fpsT;           // frames per second
    eng::Ref<eng::Toggle> objsTgl;      // rigid-body counter switch
    eng::Ref<eng::Toggle> fpsTgl;       // frames-per-second counter switch
    float updateInterval = 0.5f;        // real seconds between frames-per-second readings
    double lastInterval = 0;            // real time of the last reading
    int frames = 0;                     // frames counted since that reading
    float fps = 0;                      // the last reading

    void Start() override;
    void OnEnable() override;
    void ResetFPS(bool stat);
    void ResetRB(bool stat);

    static void describe(eng::Describe<StatBar>& d);

private:
    eng::Seq CountFPS(int run);
    eng::Seq CountRbs(int run);
    // Each switch-on starts a new count; an older one still waiting ends at its next step.
    int fps_run_ = 0;
    int rb_run_ = 0;
    bool started_ = false;
};

}  // namespace game
