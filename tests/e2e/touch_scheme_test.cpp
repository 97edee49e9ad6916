// The touch scheme played headless by its script: each gesture's effect shows in the dump it leaves.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

const json* object_at(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

const json* component(const json& dump, const std::string& path, const std::string& type) {
    const json* o = object_at(dump, path);
    if (!o) return nullptr;
    for (const json& c : (*o)["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

int tagged(const json& dump, const std::string& tag) {
    int n = 0;
    for (const json& o : dump["objects"]) n += o.value("tag", "") == tag;
    return n;
}

class TouchScheme : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path here = std::filesystem::current_path();
        // The script writes its dumps beside it, into the folder the game runs in.
        std::filesystem::current_path(tmp.path());
        run = e2e::run_game("--headless --scene 2 --controls touch --store \"" + (tmp / "store.db").string() + "\" --script \"" +
                            RUBBLE_TOUCH_SCRIPT + "\"");
        std::filesystem::current_path(here);
    }
    json dump(const char* name) { return e2e::read_json(tmp / name); }
    test::TempDir tmp;
    e2e::Run run;
};

TEST_F(TouchScheme, JoystickLookFireAndPauseEachDoWhatTheySay) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const json start = dump("touch_0_start.json"), closed = dump("touch_1_tutorial_closed.json");
    const json walked = dump("touch_2_walked.json"), looked = dump("touch_3_looked.json");
    const json fired = dump("touch_4_fired.json"), paused = dump("touch_5_paused.json");
    const std::string view = "/Touch player/View";
    ASSERT_TRUE(object_at(start, view)) << "the touch scheme's player is in the level";
    EXPECT_FALSE((*object_at(start, "/Player"))["active"].get<bool>()) << "the desktop player is off";

    // A fresh store shows the tutorial; its button closes it and remembers that.
    EXPECT_TRUE((*object_at(start, "/Touch player/HUD/Tutorial"))["active"].get<bool>());
    EXPECT_FALSE((*object_at(closed, "/Touch player/HUD/Tutorial"))["active"].get<bool>());

    // The joystick pushed forward walks the player forward (+z), on the level's ground.
    const auto p0 = (*object_at(closed, view))["position"], p1 = (*object_at(walked, view))["position"];
    EXPECT_GT(p1[2].get<double>() - p0[2].get<double>(), 1.0);
    EXPECT_NEAR(p1[0].get<double>(), p0[0].get<double>(), 1e-4);

    // A 200-pixel drag to the right turns the view 20 degrees right (about +y).
    const auto r = (*object_at(looked, view))["rotation"];
    EXPECT_NEAR(r[1].get<double>(), std::sin(10 * M_PI / 180), 1e-4);
    EXPECT_EQ((*object_at(looked, view))["position"], p1) << "looking does not move";

    // Fire launches the rocket and the live-charge counter says so.
    EXPECT_EQ((*component(looked, "/Touch player/HUD/Charges/Count", "Text"))["text"], "0/1000");
    EXPECT_EQ((*component(fired, "/Touch player/HUD/Charges/Count", "Text"))["text"], "1/1000");
    EXPECT_EQ(tagged(looked, "Rocket"), 0);
    EXPECT_EQ(tagged(fired, "Rocket"), 1);

    // The HUD pause stops game time.
    EXPECT_GT(fired["timeScale"].get<double>(), 0);
    EXPECT_EQ(paused["timeScale"].get<double>(), 0);
    EXPECT_TRUE((*component(paused, "/Touch player/HUD", "HUDController"))["paused"].get<bool>());
    EXPECT_EQ(paused["settings"]["rate"].get<double>(), 0);
}

}  // namespace
