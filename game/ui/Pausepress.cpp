#include "game/ui/Pausepress.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "game/ui/PauseMenu.h"
#include "game/weapons/Weaponer.h"

namespace game {

namespace {

PauseMenu* menu_of(const eng::Ref<eng::Object>& m) {
    const eng::Object* o = m.get();
    return o ? o->get_component<PauseMenu>() : nullptr;
}

}  // namespace

void Pausepress::describe(eng::Describe<Pausepress>& d) {
    RUBBLE_FIELD(d, paused);
    RUBBLE_FIELD(d, menu);
    RUBBLE_METHOD(d, Paus);
    RUBBLE_METHOD(d, Cont);
}

void Pausepress::Start() {
    if (PauseMenu* pm = menu_of(menu)) pm->Begin();
}

void Pausepress::Paus() {
    if (eng::Object* m = menu.get()) m->set_active(true);
    if (PauseMenu* pm = menu_of(menu)) pm->Pause();
}

void Pausepress::Cont() {
    if (PauseMenu* pm = menu_of(menu)) pm->Contine();
    if (eng::Object* m = menu.get()) m->set_active(false);
}

void Pausepress::LateUpdate() {
    if (!eng::engine().input().cancel_down()) return;
    // An Escape that closed an option list or ended an edit is spent.
    if (eng::EventSystem::of(object()->scene()).cancel_used()) return;
    // The weapon menu, opened from this one, is closed first: it holds the game still too.
    if (Weaponer* w = Weaponer::W; w && w->inuse) {
        w->GoPlay();
        paused = false;
        return;
    }
    const eng::Object* m = menu.get();
    const bool shown = m && m->active_self();
    // A question on screen is answered "no" first; the menu stays open behind it.
    if (PauseMenu* pm = shown ? menu_of(menu) : nullptr; pm && pm->asking()) {
        pm->cancle();
        return;
    }
    if (!paused) {
        if (!shown) Paus();
        paused = true;
    } else {
        if (shown) Cont();
        paused = false;
    }
}

}  // namespace game
