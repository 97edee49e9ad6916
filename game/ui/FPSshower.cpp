/*
 * Counts frames and, once updateInterval has passed, turns the count into an average rate for the
 * label. It measures real time, so pausing or slowing the game does not distort the reading.
 */
#include "game/ui/FPSshower.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"

namespace game {

void FPSshower::describe(eng::Describe<FPSshower>& d) {
    RUBBLE_FIELD(d, updateInterval);
    RUBBLE_FIELD(d, lastInterval);
    RUBBLE_FIELD(d, frames);
    RUBBLE_FIELD(d, fps);
    RUBBLE_FIELD(d, fpsT);
    RUBBLE_METHOD(d, ResetMe);
}

void FPSshower::Start() {
    frames = 0;
    lastInterval = eng::time().real();
    if (eng::engine().store().HasKey("FPShd")) ResetMe(false);
}

// Starts a new count, so time spent disabled does not drag down the first reading.
void FPSshower::OnEnable() {
    frames = 0;
    lastInterval = eng::time().real();
}

void FPSshower::Update() {
    ++frames;
    const double now = eng::time().real();
    if (lastInterval + updateInterval < now) {
        // Dividing by the time really elapsed allows for overshoot: 30 frames in 0.6 s give 50.
        fps = static_cast<float>(frames / (now - lastInterval));
        if (eng::Text* t = fpsT.get()) t->text = "FPS:" + std::to_string(static_cast<int>(fps));
        lastInterval = now;
        frames = 0;
    }
}

void FPSshower::ResetMe(bool stat) {
    if (eng::Text* t = fpsT.get()) t->object()->set_active(stat);
    set_enabled(stat);
    eng::Store& st = eng::engine().store();
    // The key's presence alone means hidden; Start checks for it and ignores the value.
    if (!stat) st.SetString("FPShd", "");
    else if (st.HasKey("FPShd")) st.DeleteKey("FPShd");
}

}  // namespace game
