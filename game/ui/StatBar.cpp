/*
 * Runs one sequence per counter, each writing its reading to a HUD text while its switch is on.
 * Start loads both switches from the store and hands them to ResetFPS and ResetRB, which show or
 * hide the text, save the choice and start the sequence. The sequences test their switch at every
 * step, so clearing cntFPS or cntRBs is enough to end them.
 */
#include "game/ui/StatBar.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "game/ui/store_flag.h"

namespace game {

namespace {

// Switches the text's parent instead of the text, so whatever else sits under that parent appears
// and disappears with the number.
void show_parent(const eng::Ref<eng::Text>& t, bool on) {
    if (const eng::Text* text = t.get())
        if (eng::Object* p = text->object()->parent()) p->set_active(on);
}

}  // namespace

void StatBar::describe(eng::Describe<StatBar>& d) {
    RUBBLE_FIELD(d, cntRBs);
    RUBBLE_FIELD(d, cntFPS);
    RUBBLE_FIELD(d, objsT);
    RUBBLE_FIELD(d, fpsT);
    RUBBLE_FIELD(d, objsTgl);
    RUBBLE_FIELD(d, fpsTgl);
    RUBBLE_FIELD(d, updateInterval);
    RUBBLE_FIELD(d, lastInterval);
    RUBBLE_FIELD(d, frames);
    RUBBLE_FIELD(d, fps);
    RUBBLE_METHOD(d, ResetFPS);
    RUBBLE_METHOD(d, ResetRB);
}

void StatBar::Start() {
    const eng::Store& st = eng::engine().store();
    // The keys record that a counter is hidden, so an empty store leaves both counters on.
    cntFPS = !st.HasKey("FPShd");
    cntRBs = !st.HasKey("RBhd");
    if (eng::Toggle* t = objsTgl.get()) t->set_is_on(cntRBs);
    if (eng::Toggle* t = fpsTgl.get()) t->set_is_on(cntFPS);
    ResetFPS(cntFPS);
    ResetRB(cntRBs);
    started_ = true;
}

// Hiding the HUD (menus over the game do) ends its object's sequences; counters still on go on
// counting when it shows again instead of freezing at their last value.
void StatBar::OnEnable() {
    // Before Start the switches still hold their preset values, not the stored ones, and Start
    // begins the sequences itself.
    if (!started_) return;
    if (cntFPS) start_sequence(CountFPS(++fps_run_));
    if (cntRBs) start_sequence(CountRbs(++rb_run_));
}

void StatBar::ResetFPS(bool stat) {
    show_parent(fpsT, stat);
    cntFPS = stat;
    if (!stat) {
        set_store_flag("FPShd", true);
        return;
    }
    // cntFPS must already be true here, because the sequence ends at its first test otherwise.
    start_sequence(CountFPS(++fps_run_));
    set_store_flag("FPShd", false);
}

void StatBar::ResetRB(bool stat) {
    show_parent(objsT, stat);
    cntRBs = stat;
    if (!stat) {
        set_store_flag("RBhd", true);
        return;
    }
    start_sequence(CountRbs(++rb_run_));
    set_store_flag("RBhd", false);
}

eng::Seq StatBar::CountFPS(int run) {
    for (;;) {
        if (!cntFPS || run != fps_run_) co_return;
        ++frames;
        const double now = eng::time().real();
        if (lastInterval + updateInterval < now) {
            // Divides by the time that really passed, which is a little over updateInterval: 31
            // frames in 0.52 seconds give 59.6, and the cast below cuts that to 59.
            fps = static_cast<float>(frames / (now - lastInterval));
            if (eng::Text* t = fpsT.get()) t->text = std::to_string(static_cast<int>(fps));
            lastInterval = now;
            frames = 0;
        }
        co_await eng::wait_frame();
    }
}

eng::Seq StatBar::CountRbs(int run) {
    for (;;) {
        if (!cntRBs || run != rb_run_) co_return;
        if (eng::Text* t = objsT.get()) t->text = std::to_string(eng::Rigidbody::live_count());
        // Waits in real time, so the count keeps refreshing in slow motion or a stopped game.
        co_await eng::wait_real(1);
    }
}

}  // namespace game
