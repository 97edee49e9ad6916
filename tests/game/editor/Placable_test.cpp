// The ghost's validity on a real physics world: what counts as an overlap, and how it clears.
#include "game/editor/Placable.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using game::Placable;

// Builds a small world around one ghost: a ground box, a block ten units away and an attach face.
// Tests move the ghost by its transform and step physics, since canbuild changes through contacts
// and not at the moment of the move.
class PlacableTest : public test::GameSceneFixture {
protected:
    PlacableTest() {
        box("Ground", "Finish", {0, -0.5f, 0}, {100, 1, 100});
        block_ = box("Block", "wall", {10, 0.5f, 0}, {1, 1, 1});
        box("Attach face", "Build", {0, 1.05f, 0}, {1, 0.1f, 1});
        // The ghost as the editor makes it: a kinematic body and a trigger box, resting on the
        // ground and reaching into a neighbour's attach face.
        ghost_ = scene().create_object("Ghost");
        // The ghost carries none of the tags the rules let it touch, nor "wall", so it is not
        // mistaken for a placed block.
        ghost_->set_tag("Untagged");
        ghost_->transform().set_position({0, 0.45f, 0});
        ghost_->add_component<eng::Rigidbody>()->set_is_kinematic(true);
        ghost_box_ = ghost_->add_component<eng::BoxCollider>();
        ghost_box_->set_is_trigger(true);
        // Added after the collider it works on. Its shrinking happens at start, so a test has to
        // run a frame before it reads the sizes.
        placable_ = ghost_->add_component<Placable>();
    }

    // Makes a collider without a rigidbody, so it stays where it is put. The position is the
    // centre: the ground at -0.5 with height 1 has its top at 0.
    eng::Object* box(const char* name, const char* tag, glm::vec3 at, glm::vec3 size) {
        eng::Object* o = scene().create_object(name);
        o->set_tag(tag);
        o->transform().set_position(at);
        o->add_component<eng::BoxCollider>()->set_size(size);
        return o;
    }

    eng::Object* block_;
    eng::Object* ghost_;
    eng::BoxCollider* ghost_box_;
    Placable* placable_;
};

// Checks the tag rule on its own, without a scene.
TEST(PlacableRules, GroundAndAttachFacesNeverOffend) {
    EXPECT_TRUE(game::ghost_may_touch("Finish"));
    EXPECT_TRUE(game::ghost_may_touch("Build"));
    EXPECT_FALSE(game::ghost_may_touch("wall"));
    EXPECT_FALSE(game::ghost_may_touch("Untagged"));
    EXPECT_FALSE(game::ghost_may_touch("finish")) << "tags are compared exactly";
}

TEST_F(PlacableTest, StartShrinksTheBoxSoNeighboursMayTouch) {
    run_frames(1);
    EXPECT_EQ(ghost_box_->size(), glm::vec3(0.95f));
    EXPECT_EQ(ghost_->transform().local_scale(), glm::vec3(1)) << "only a mesh ghost is scaled";
}

// With a mesh collider the whole object is scaled by 0.97, so a scale of {2, 1, 1} becomes {1.94,
// 0.97, 0.97}. The box beside it keeps size 1, because shrinking it as well would count twice.
TEST_F(PlacableTest, AMeshGhostShrinksItsWholeObjectInstead) {
    eng::Object* ghost = scene().create_object("Mesh ghost");
    ghost->transform().set_local_scale({2, 1, 1});
    ghost->add_component<eng::Rigidbody>()->set_is_kinematic(true);
    auto* mesh = ghost->add_component<eng::MeshCollider>();
    mesh->set_shared_mesh(eng::load_mesh("builtin:cube"));
    mesh->set_convex(true);
    mesh->set_is_trigger(true);
    auto* box = ghost->add_component<eng::BoxCollider>();
    ghost->add_component<Placable>();
    run_frames(1);
    EXPECT_EQ(ghost->transform().local_scale(), glm::vec3(2 * 0.97f, 0.97f, 0.97f));
    EXPECT_EQ(box->size(), glm::vec3(1)) << "the scale shrinks a box beside it already";
}

TEST_F(PlacableTest, OnTheGroundTouchingOnlyAttachFacesStaysValid) {
    // The shrunken ghost reaches down to 0.45 - 0.475 = -0.025, so it does overlap the ground
    // through all ten steps and must stay valid.
    run_physics_steps(10);
    EXPECT_TRUE(placable_->canbuild);
}

TEST_F(PlacableTest, OverABlockInvalidAtTheNextStepAndValidOnceOff) {
    run_physics_steps(2);
    // The block fills heights 0 to 1 at x 10, so a ghost centred at 0.6 lies well inside it.
    ghost_->transform().set_position({10, 0.6f, 0});
    run_physics_steps(1);
    EXPECT_FALSE(placable_->canbuild);
    run_physics_steps(3);
    EXPECT_FALSE(placable_->canbuild) << "stays invalid while it stays";
    EXPECT_GT(placable_->lastcheck, 0);

    // Clear of the block but still over the ground, which reaches to x 50. One step is enough to
    // turn valid again.
    ghost_->transform().set_position({20, 0.45f, 0});
    run_physics_steps(1);
    EXPECT_TRUE(placable_->canbuild);
}

TEST_F(PlacableTest, ADeletedBlockUnderTheGhostStopsCounting) {
    ghost_->transform().set_position({10, 0.6f, 0});
    run_physics_steps(2);
    ASSERT_FALSE(placable_->canbuild);
    // The ghost does not move here, so validity has to return through the block's removal alone.
    scene().destroy(block_);
    run_real_seconds(0.3);
    EXPECT_TRUE(placable_->canbuild);
}

// An overlap whose end is never reported is forgotten by the checker: not before 0.1 game
// seconds have passed since it was last seen, and not while game time stands still.
TEST_F(PlacableTest, TheCheckerForgetsAnOverlapNotSeenForATenthOfAGameSecond) {
    run_frames(2);
    // Sets by hand the state an overlap leaves behind, with nothing touching the ghost, so only
    // the checker can clear it.
    placable_->canbuild = false;
    placable_->lastcheck = static_cast<float>(engine().time().game());
    run_real_seconds(0.05);
    EXPECT_FALSE(placable_->canbuild);
    // With the scale at 0 game time stands still. Half a real second passes, yet the overlap is
    // still only about 0.05 game seconds old, under the limit of 0.1.
    engine().time().set_scale(0);
    run_real_seconds(0.5);
    EXPECT_FALSE(placable_->canbuild) << "game time stopped: the overlap is as recent as ever";
    engine().time().set_scale(1);
    run_real_seconds(0.3);
    EXPECT_TRUE(placable_->canbuild);
}

}  // namespace
