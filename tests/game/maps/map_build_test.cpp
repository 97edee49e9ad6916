// A map built the viewer's way welds the pairs a map made whole welds on its first contacts,
// without simulating it: faces that touch or nearly touch weld, edge and corner neighbours and
// wider gaps do not, join types pick the sides, earthed blocks hold to the ground.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/destruction/Destructer.h"
#include "game/maps/map_build.h"
#include "game/settings/scenesettings.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/map_welds.h"
#include "tests/support/game/settings_record.h"

namespace {

// Join types decide which side makes a weld. A kAny block joins stone, but stone does not join it
// back, so welds are one-way and "Beam > B" exists without "B > Beam".
constexpr int kStone = 0, kWood = 1, kGlass = 2, kAny = 9;

// Builds one plan in two ways, through MapBuild and by instantiating it whole, so that the welds
// of both can be compared on the same ground.
class MapBuildWelds : public test::GameSceneFixture {
protected:
    MapBuildWelds() {
        test::reset_settings_record();
        settings_ = scene().create_object("Settings")->add_component<game::scenesettings>();
        engine().time().set_scale(1);
        engine().time().set_fixed_step(0.02f);
        eng::Object* g = scene().create_object("Ground");
        g->set_tag("Finish");
        // The ground box is 1 high and centred at -0.5, so its top lies at y 0 and a unit block
        // centred at 0.5 rests exactly on it.
        g->transform().set_position(eng::vec3(0, -0.5f, 0));
        g->add_component<eng::BoxCollider>()->set_size(eng::vec3(40, 1, 40));
        plan_ = engine().templates().create("Plan");
    }
    ~MapBuildWelds() override { test::reset_settings_record(); }

    // Blocks go into the plan's own scene as children of the template, not into the played scene.
    // The position is the centre of the box, and earthed lets the block hold to the ground.
    eng::Object* block(const std::string& name, const eng::vec3& position, int join_type,
                       const eng::vec3& size = eng::vec3(1), bool earthed = true) {
        eng::Object* b = plan_->scene().create_object(name, &plan_->transform());
        b->set_tag("wall");
        b->transform().set_position(position);
        b->add_component<eng::BoxCollider>()->set_size(size);
        auto* d = b->add_component<game::Destructer>();
        d->joinType = join_type;
        d->earthed = earthed;
        return b;
    }
    // A wall two blocks wide and high, a beam across its top, neighbours at small and wide gaps,
    // a plank on stone, and glass that is not earthed.
    void wall_plan() {
        block("A", {0, 0.5f, 0}, kStone);
        block("C", {1, 0.5f, 0}, kStone);
        block("B", {0, 1.5f, 0}, kStone);
        block("D", {1, 1.5f, 0}, kStone);
        // The beam's underside is at 2.25 - 0.25 = 2, level with the tops of B and D, so it lies
        // on both.
        block("Beam", {0.5f, 2.25f, 0}, kAny, {2, 0.5f, 0.5f});
        // Near's left face is at 2.008 - 0.5 = 1.508 and C's right face at 1.5, a gap of 0.008.
        // Far below leaves 0.02 to A, which is too wide to weld.
        block("Near", {2.008f, 0.5f, 0}, kStone);
        block("Far", {-1.02f, 0.5f, 0}, kStone);
        block("Plank", {1, 1.1f, 2}, kWood, {2, 0.2f, 0.5f});
        block("Under plank", {1, 0.5f, 2}, kStone);
        // The glass also stands on the ground, with its underside at y 0, but it is not earthed,
        // so touching must not weld it.
        block("Glass", {-3, 0.5f, 0}, kGlass, {1, 1, 0.1f}, false);
    }
    // Builds the plan as the viewer does and returns its welds; `planned` tells how it was welded.
    test::Welds viewer_welds(bool* planned = nullptr) {
        game::MapBuild build;
        eng::Object* map = build.start(scene(), *plan_, eng::vec3(0), eng::quat(1, 0, 0, 0));
        if (planned) *planned = build.planned();
        // start() only begins the build; each update() carries it on and a frame follows. The
        // limit of 100 ends the loop even if the build stays pending.
        for (int i = 0; build.pending() && i < 100; ++i) {
            build.update();
            run_frames(1);
        }
        // The welds are copied out before the map is destroyed, and a frame then completes the
        // removal, so the next map built in the same place does not touch this one.
        const test::Welds w = test::welds_of(*map);
        scene().destroy(map);
        run_frames(1);
        return w;
    }
    test::Welds contact_welds() {
        eng::Object* map = scene().instantiate(*plan_, eng::vec3(0), eng::quat(1, 0, 0, 0));
        // One physics step gives the whole map its first contacts, which make the reference welds.
        run_physics_steps(1);
        const test::Welds w = test::welds_of(*map);
        scene().destroy(map);
        run_frames(1);
        return w;
    }

    game::scenesettings* settings_ = nullptr;
    eng::Object* plan_ = nullptr;
};

TEST_F(MapBuildWelds, TheViewerWeldsWhatFirstContactsWeld) {
    wall_plan();
    bool planned = false;
    const test::Welds viewer = viewer_welds(&planned);
    EXPECT_TRUE(planned);
    EXPECT_EQ(viewer.off_rule, 0);
    // Equal sets alone would also pass if both ways went wrong alike or welded nothing, so the
    // table below pins single pairs as well.
    EXPECT_EQ(viewer.pairs, contact_welds().pairs);
    struct Case {
        const char* weld;
        int count;
    } cases[] = {
        {"A > B", 1}, {"B > A", 1}, {"A > C", 1}, {"C > D", 1},   // faces
        {"A > D", 0}, {"B > C", 0},                               // edges only
        {"Near > C", 1}, {"C > Near", 1},                         // under a centimetre apart
        {"Far > A", 0}, {"A > Far", 0},                           // two centimetres apart
        {"Beam > B", 1}, {"Beam > D", 1}, {"B > Beam", 0},        // joins any, stone joins stone
        {"Plank > Under plank", 0}, {"Under plank > Plank", 0},   // wood and stone do not join
        {"A > ground", 1}, {"Plank > ground", 0}, {"Glass > ground", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(viewer.pairs.count(c.weld), static_cast<size_t>(c.count)) << c.weld;
}

TEST_F(MapBuildWelds, TheWeldedMapIsNeverSimulatedWhileItIsBuilt) {
    wall_plan();
    game::MapBuild build;
    eng::Object* map = build.start(scene(), *plan_, eng::vec3(0), eng::quat(1, 0, 0, 0));
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(scene());
    int awake = 0;
    for (int i = 0; build.pending() && i < 100; ++i) {
        build.update();
        run_frames(1);
        // The highest count over the frames is kept, since a block that woke and fell asleep again
        // would not show at the end.
        awake = std::max(awake, world.awake_body_count());
    }
    EXPECT_EQ(awake, 0);
    for (const eng::Transform* t : map->transform().children()) {
        const auto* d = t->object()->get_component<game::Destructer>();
        EXPECT_FALSE(d->joining()) << t->object()->name() << ": its welds are made";
    }
}

TEST_F(MapBuildWelds, MapsOfOtherShapesOrWithoutCollapsesWeldAsAWholeMapDoes) {
    struct Case {
        const char* what;
        bool round_block;
        bool collapses;
    } cases[] = {{"a round block", true, true}, {"collapses off", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // block() adds to the current plan, so each case needs a fresh one or the second would
        // also hold the first case's blocks.
        plan_ = engine().templates().create(std::string("Plan ") + c.what);
        settings_->Collapses = c.collapses;
        wall_plan();
        if (c.round_block) {
            eng::Object* ball = block("Ball", {-1, 0.5f, 2}, kStone);
            // With its box switched off, the ball is left with the sphere as its working collider,
            // a shape that makes the build fall back from planned welding.
            ball->get_component<eng::BoxCollider>()->set_enabled(false);
            ball->add_component<eng::SphereCollider>();
        }
        bool planned = true;
        const test::Welds viewer = viewer_welds(&planned);
        EXPECT_FALSE(planned);
        EXPECT_EQ(viewer.pairs, contact_welds().pairs);
        // With collapses on there must be welds, with collapses off none, so the equality above
        // cannot pass on two empty sets in the first case.
        EXPECT_EQ(viewer.pairs.empty(), !c.collapses);
    }
}

}  // namespace
