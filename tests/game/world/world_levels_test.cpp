// The shipped levels' dressing: props placed on each level's terrain, none near the maps,
// colliders static, the far ring without one, and few batches for all of it.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality.h"
#include "engine/render/render_world.h"
#include "engine/services/store.h"
#include "game/world/PropScatter.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

// Runs each test on one level, whose asset path is the parameter. collect() fills the two lists
// from the loaded scene, so it has to run after load_scene.
class WorldLevels : public test::GameSceneFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Walks the tree depth first and looks at the children of t, not at t itself. A scatterer
    // placed directly on a root object would therefore not be listed.
    void collect(const eng::Transform& t) {
        for (const eng::Transform* c : t.children()) {
            if (const auto* s = c->object()->get_component<game::PropScatter>()) scatters.push_back(s);
            if (c->object()->name() == "Far hills") hills.push_back(c->object());
            collect(*c);
        }
    }
    std::vector<const game::PropScatter*> scatters;
    std::vector<const eng::Object*> hills;
};

TEST_P(WorldLevels, PropsStandAwayFromTheMaps) {
    // Stored before the load, so the level finds the value when it starts.
    engine().store().SetInt("Tut", 1);
    load_scene(GetParam());
    run_frames(2);
    for (const eng::Object* o : scene().roots()) collect(o->transform());
    ASSERT_FALSE(scatters.empty());
    int placed = 0, solid = 0;
    for (const game::PropScatter* s : scatters) {
        // Scatterers that are switched off in the level add nothing to the totals and their props
        // are not checked.
        if (!s->object()->active_in_hierarchy()) continue;
        placed += s->placed();
        for (const eng::Transform* t : s->object()->transform().children()) {
            const eng::vec3 p = t->position();
            // Distance on the ground from the world's origin; height does not count.
            EXPECT_GE(std::hypot(p.x, p.z), 70.f) << t->object()->name();
            EXPECT_EQ(t->object()->get_component<eng::Rigidbody>(), nullptr);
            if (t->object()->get_component<eng::BoxCollider>()) ++solid;
        }
    }
    EXPECT_GT(placed, 150);
    EXPECT_GT(solid, 40);
    ASSERT_FALSE(hills.empty());
    for (const eng::Object* h : hills) EXPECT_EQ(h->get_component<eng::Collider>(), nullptr);
}

TEST_P(WorldLevels, HundredsOfPropsCostAFewBatches) {
    engine().store().SetInt("Tut", 1);
    load_scene(GetParam());
    run_frames(2);
    eng::FrameBuilder builder;
    eng::CountingTextureSlots slots;
    // Index 5 needs at least six default quality levels.
    const eng::FramePlan& plan =
        builder.build(eng::RenderWorld::of(scene()), 1920, 1080, eng::default_quality_levels()[5], slots);
    size_t batches = 0, drawn = 0;
    for (const eng::ViewPlan& v : plan.views) {
        // Opaque, transparent and shadow-caster batches of all views are added up. More than 200
        // instances in fewer than 60 batches means over three instances a batch on average, which
        // takes shared batches.
        batches += v.opaque.size() + v.transparent.size() + v.casters.size();
        drawn += v.instance_count;
    }
    EXPECT_GT(drawn, 200u);
    EXPECT_LT(batches, 60u);
}

// Index 0 is named First and any other Second. A third level needs its own name here, because
// gtest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Levels, WorldLevels, ::testing::Values("scenes/level1.json", "scenes/level2.json"),
                         [](const auto& level) { return level.index == 0 ? std::string("First") : std::string("Second"); });

}  // namespace
