#pragma once
// A stand-alone frames-per-second label ("FPS:59").
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class Text;
}  // namespace eng

namespace game {

class FPSshower final : public eng::Component {
public:
    float updateInterval = 0.5f;   // real seconds between readings
    double lastInterval = 0;       // real time of the last reading
    int frames = 0;                // frames counted since that reading
    float fps = 0;                 // the last reading
    eng::Ref<eng::Text> fpsT;      // the label

    void Start() override;
    void OnEnable() override;
    void Update() override;
    // Shows and runs (true) or hides and stops (false) the label; remembered in the store.
    void ResetMe(bool stat);

    static void describe(eng::Describe<FPSshower>& d);
};

}  // namespace game
