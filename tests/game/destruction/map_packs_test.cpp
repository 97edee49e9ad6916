// Every generated map on a flat static ground at the levels' play height: left alone it stands
// on its welds (no joint breaks, no block moves a centimetre) and goes to sleep. One case per
// map, so ctest runs them side by side.
#include <cctype>
#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/Destructer.h"
#include "game/maps/map_build.h"
#include "tests/game/destruction/destruction_fixture.h"
#include "tests/support/game/map_welds.h"

namespace {

constexpr const char* kIndex = "gen/maps/packs.json";

struct MapCase {
    std::string pack;
    std::string name;
    std::string path;
    int blocks = 0;
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.path; }

std::vector<MapCase> indexed_maps() {
    std::vector<MapCase> out;
    try {
        const auto index = nlohmann::json::parse(eng::read_text_file(eng::asset_file(kIndex)));
        for (const auto& pack : index.at("packs"))
            for (const auto& map : pack.at("maps"))
                out.push_back({pack.at("name"), map.at("name"), map.at("template"), map.at("blocks")});
    } catch (const std::exception& e) {
        // The index test below reports it; listing no cases keeps the listing itself working.
        std::fprintf(stderr, "%s: %s\n", kIndex, e.what());
    }
    return out;
}

std::string case_name(const testing::TestParamInfo<MapCase>& info) {
    std::string out;
    for (char c : info.param.pack + "_" + info.param.name)
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

TEST(MapPackIndex, HoldsFourPacksOfFiveMapsOfSensibleSize) {
    const auto index = nlohmann::json::parse(eng::read_text_file(eng::asset_file(kIndex)));
    ASSERT_GE(index.at("packs").size(), 4u);
    for (const auto& pack : index.at("packs")) {
        EXPECT_GE(pack.at("maps").size(), 5u) << pack.at("name");
        for (const auto& map : pack.at("maps")) {
            EXPECT_GE(map.at("blocks").get<int>(), 100) << map.at("name");
            EXPECT_LE(map.at("blocks").get<int>(), 3000) << map.at("name");
        }
    }
}

class MapPack : public test::DestructionFixture, public testing::WithParamInterface<MapCase> {
protected:
    // The levels' settings and a flat static ground at the play height, the map's floor on it.
    void level_ground() {
        scene().create_object("Settings")->add_component<game::scenesettings>();
        eng::Object* ground = scene().create_object("Ground");
        ground->set_tag("Finish");
        ground->transform().set_position(eng::vec3(0, 9.5f, 0));
        ground->add_component<eng::BoxCollider>()->set_size(eng::vec3(120, 1, 120));
    }
    // A share a frame until the build is done, as the viewer does.
    void finish(game::MapBuild& build) {
        while (build.pending()) {
            build.update();
            run_frames(1);
        }
    }
    std::map<std::string, eng::vec3> block_positions() {
        std::map<std::string, eng::vec3> out;
        for (eng::Object* o : scene().objects())
            if (o->get_component<game::Destructer>() && !o->destroy_pending()) out[o->path()] = o->transform().position();
        return out;
    }
};

TEST_P(MapPack, StandsTwentySecondsThenSleeps) {
    const MapCase& c = GetParam();
    // The level's own settings record, read from a fresh store: the game's default speed and
    // the physics step that goes with it.
    level_ground();
    eng::Object* plan = engine().templates().get(c.path);
    ASSERT_NE(plan, nullptr);
    // Built as the viewer builds it, a share of blocks a frame and put to sleep whole when its
    // joining ends: the blocks of each share must weld to those already standing as firmly as
    // in a map made whole.
    game::MapBuild build;
    eng::Object* built = build.start(scene(), *plan, eng::vec3(0, 10, 0), eng::quat(1, 0, 0, 0));
    // Where the plan puts each block (the viewer copies them over several frames).
    std::map<std::string, eng::vec3> placed;
    for (const eng::Transform* t : plan->transform().children())
        placed[built->path() + "/" + t->object()->name()] = eng::vec3(0, 10, 0) + t->local_position();
    finish(build);

    ASSERT_EQ(placed.size(), static_cast<size_t>(c.blocks)) << "the index and the template disagree";
    ASSERT_EQ(block_positions().size(), placed.size()) << "every block built";
    std::printf("%s: %d blocks\n", c.path.c_str(), c.blocks);
    const int64_t broken = eng::FixedJoint::broken_count();
    // In the first second the contacts of every course and floor take up their millimetre or
    // two, so a tower's top comes down by that much per metre. It may not move after that.
    run_game_seconds(1);
    const auto start = block_positions();
    float settled = 0, top = 10;
    for (const auto& [path, p] : start) {
        settled = std::max(settled, glm::length(p - placed.at(path)));
        top = std::max(top, placed.at(path).y);
    }
    EXPECT_LT(settled, 0.003f * (top - 10) + 0.01f) << "for a building " << top - 10 << " m high";
    // Awake, it must stand on its welds and go to sleep by itself.
    for (eng::Object* o : scene().objects())
        if (auto* body = o->get_component<eng::Rigidbody>(); body && o->get_component<game::Destructer>()) body->WakeUp();
    run_game_seconds(19);

    EXPECT_EQ(eng::FixedJoint::broken_count() - broken, 0) << "joints broke";
    const auto later = block_positions();
    ASSERT_EQ(later.size(), start.size()) << "blocks broke";
    float worst = 0;
    std::string worst_block;
    for (const auto& [path, p] : later)
        if (const float moved = glm::length(p - start.at(path)); moved > worst) {
            worst = moved;
            worst_block = path;
        }
    EXPECT_LT(worst, 0.01f) << worst_block << " from " << start.at(worst_block).x << " " << start.at(worst_block).y << " " << start.at(worst_block).z << " to " << later.at(worst_block).x << " " << later.at(worst_block).y << " " << later.at(worst_block).z;
    int awake = 0;
    for (eng::Object* o : scene().objects())
        if (auto* body = o->get_component<eng::Rigidbody>(); body && o->get_component<game::Destructer>())
            awake += !body->is_sleeping();
    EXPECT_EQ(awake, 0) << "of " << c.blocks << " blocks";
    std::printf("%s: settled %.4f m, then moved %.4f m; %d awake\n", c.path.c_str(), static_cast<double>(settled),
                static_cast<double>(worst), awake);
}

TEST_P(MapPack, TheViewerWeldsThePairsContactsWeldAsStrongly) {
    const MapCase& c = GetParam();
    level_ground();
    eng::Object* plan = engine().templates().get(c.path);
    ASSERT_NE(plan, nullptr);
    game::MapBuild build;
    eng::Object* built = build.start(scene(), *plan, eng::vec3(0, 10, 0), eng::quat(1, 0, 0, 0));
    EXPECT_TRUE(build.planned()) << "a map of box blocks is welded from its plan";
    finish(build);
    const test::Welds planned = test::welds_of(*built);
    scene().destroy(built);
    run_frames(1);
    // The same map made whole, every block awake, after the step of its first contacts: later
    // steps add nothing but what settling brings (two blocks meeting at an edge pressed together,
    // a weld broken while the map settles awake).
    eng::Object* whole = scene().instantiate(*plan, eng::vec3(0, 10, 0), eng::quat(1, 0, 0, 0));
    run_physics_steps(1);
    const test::Welds contacts = test::welds_of(*whole);
    ASSERT_GT(contacts.pairs.size(), static_cast<size_t>(c.blocks)) << "the map is welded by contact";
    EXPECT_EQ(test::only_in(planned, contacts), "") << "welded by the viewer alone";
    EXPECT_EQ(test::only_in(contacts, planned), "") << "welded by contacts alone";
    EXPECT_EQ(planned.off_rule, 0) << "welds whose strength no first contact would give";
}

INSTANTIATE_TEST_SUITE_P(Generated, MapPack, testing::ValuesIn(indexed_maps()), case_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MapPack);

}  // namespace
