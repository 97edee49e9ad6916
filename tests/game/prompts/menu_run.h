#pragma once
// Program runs that start at the main menu, where the consent screen and the rating prompt live:
// a store file that outlives the runs, the remote values a run gets, and key presses.
#include <string>

#include "engine/core/handle.h"
#include "tests/support/game/game_scene_fixture.h"

namespace eng {
class Object;
}

namespace test {

class MenuRun : public GameSceneFixture {
protected:
    static constexpr int kMenu = 1, kFirstLevel = 2;

    MenuRun();
    ~MenuRun() override;

    // A new program run: the game's program start steps, the remote values (a JSON object, or
    // none: the fetch then never completes), one frame for them to arrive, then the main menu.
    void start_run(const char* remote_json = nullptr);
    // Hands the remote configuration new values; they arrive with the next frame's update.
    void remote_update(const std::string& json);

    eng::Object* object(const std::string& path);
    bool shown(const std::string& path);
    void key(const char* name);
};

}  // namespace test
