/*
 * Takes the game through whole program runs up to the main menu, on one store file that the runs
 * share. A run does the start steps, hands over the remote values, spends a frame on their arrival
 * and only then loads the menu, so the prompts find them on opening. Lookups and key presses work
 * on whatever scene is current.
 */
#include "tests/game/prompts/menu_run.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/services/remote_config.h"
#include "engine/services/scene_manager.h"
#include "game/program_start.h"
#include "tests/support/game/settings_record.h"

namespace test {

MenuRun::MenuRun() {
    reset_settings_record();
    use_store_file();
    engine().scenes().load_build_list();
}

// The settings record outlives the engine's scenes, so it is put back for the next test.
MenuRun::~MenuRun() { reset_settings_record(); }

void MenuRun::start_run(const char* remote_json) {
    game::program_start();
    if (remote_json) remote_update(remote_json);
    run_frames(1);
    engine().scenes().load_now(kMenu);
    run_frames(1);
}

void MenuRun::remote_update(const std::string& json) {
    std::ofstream(tmp / "remote.json") << json;
    std::ostringstream msgs;
    ASSERT_TRUE(engine().remote_config().load_file(tmp / "remote.json", msgs)) << msgs.str();
    engine().remote_config().start_fetch();
}

eng::Object* MenuRun::object(const std::string& path) {
    eng::Object* o = scene().find_path(path);
    // A wrong path fails the test but still returns null, which is why shown() checks the pointer.
    EXPECT_TRUE(o) << path;
    return o;
}

bool MenuRun::shown(const std::string& path) {
    const eng::Object* o = object(path);
    return o && o->active_in_hierarchy();
}

void MenuRun::key(const char* name) {
    // Press and release get a frame each, so that the game sees both.
    engine().input().key_event(name, true);
    run_frames(1);
    engine().input().key_event(name, false);
    run_frames(1);
}

}  // namespace test
