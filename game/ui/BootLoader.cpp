#include "game/ui/BootLoader.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/services/scene_manager.h"
#include "engine/ui/widgets.h"
#include "game/language/tr.h"

namespace game {

void BootLoader::describe(eng::Describe<BootLoader>& d) {
    RUBBLE_FIELD(d, scene);
    RUBBLE_FIELD(d, bar);
    RUBBLE_FIELD(d, message);
}

void BootLoader::Start() { start_sequence(Boot()); }

eng::Seq BootLoader::Boot() {
    if (eng::Slider* b = bar.get()) b->set_value(0);
    if (eng::Object* m = message ? message->object() : nullptr) m->set_active(false);
    // The title and the empty bar get one frame on screen before the work starts.
    co_await eng::wait_frame();
    load_ = eng::engine().scenes().LoadSceneAsync(scene);
    // The load replaces this scene when it succeeds, which ends this sequence with it.
    while (!load_->isDone()) {
        if (eng::Slider* b = bar.get()) b->set_value(load_->progress());
        co_await eng::wait_frame();
    }
    if (load_->failed()) {
        if (eng::Text* m = message.get()) {
            m->text = tr("The main menu could not be loaded.") + "\n" + load_->error();
            m->object()->set_active(true);
        }
        if (eng::Slider* b = bar.get()) b->object()->set_active(false);
    }
}

}  // namespace game
