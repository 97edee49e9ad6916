// Blocks: set-up, the joining phase and its partner rules, collision damage, and breaking
// into fragment sets, on real Bullet contacts.
#include <cmath>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/data/scene_file.h"
#include "engine/data/template_library.h"
#include "engine/data/value_io.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/destruction/DebrieSet.h"
#include "game/destruction/Destructer.h"
#include "shared/welded_tower.h"
#include "tests/game/destruction/destruction_fixture.h"
#include "tests/support/log_recorder.h"

namespace {

using game::Destructer;
using game::scenesettings;

// Returns raw pointers to joints that the object still owns, so the list is good only until one of
// them is removed. Broken joints are not filtered out; a caller that cares must ask broken()
// itself.
std::vector<eng::FixedJoint*> joints_of(eng::Object* o) {
    std::vector<eng::FixedJoint*> out;
    for (const auto& c : o->components())
        if (auto* j = dynamic_cast<eng::FixedJoint*>(c.get())) out.push_back(j);
    return out;
}

class Block : public test::DestructionFixture {};

// With three records the index is the level minus one, held within 0 to 2: levels 0 and 1 give 0,
// level 2 gives 1, levels 3 and 5 give 2. With five or six records the level itself is the index,
// capped at the last record, so level 5 of five gives 4. An empty list gives -1, which is no valid
// index.
TEST_F(Block, FragmentRecordFollowsTheDetailLevel) {
    struct Case {
        int records, type, expected;
    };
    const Case cases[] = {{3, 0, 0}, {3, 1, 0}, {3, 2, 1}, {3, 3, 2}, {3, 5, 2}, {5, 4, 4}, {5, 5, 4},
                          {5, 1, 1}, {6, 5, 5}, {6, 0, 0}, {1, 3, 0}, {3, -1, 0}, {0, 2, -1}};
    eng::Object* b = block("B", eng::vec3(0), 0);
    auto* d = b->get_component<Destructer>();
    for (const Case& c : cases) {
        // Only the number of records matters to the choice, so blank ones will do. Assigning
        // replaces the list left by the previous case.
        d->debs.assign(static_cast<size_t>(c.records), game::Debrie{});
        scenesettings::type = c.type;
        EXPECT_EQ(d->chosen_record(), c.expected) << c.records << " records at type " << c.type;
    }
}

// Feeds hand-made collisions to the handler, so the speed is exact and no solver noise enters the
// damage.
TEST_F(Block, CollisionDamageByLevelAndPartner) {
    struct Case {
        int type;
        const char* other_tag;
        int join_type;
        float speed;
        float damage;
    };
    // At level 0 an impact costs 1.2 hit points per unit of speed, so 5 costs 6. A "Debries"
    // partner does a third of that, 2. A "Finish" partner does double, 12, but only to join type
    // 0; join type 1 takes the plain 6. Level 3 charges 0.9 per unit, and level -1 takes nothing
    // even at speed 30.
    const Case cases[] = {
        {0, "Untagged", 0, 5, 6},   {0, "Debries", 0, 5, 2},   {0, "Finish", 0, 5, 12},
        {0, "Finish", 1, 5, 6},     {5, "Untagged", 0, 0.1f, 0}, {5, "Debries", 0, 10, 7.f / 33},
        {3, "Untagged", 1, 10, 9},  {-1, "Untagged", 0, 30, 0},
    };
    for (const Case& c : cases) {
        new_scene();
        scenesettings::type = c.type;
        eng::Object* other = scene().create_object("Other");
        other->set_tag(c.other_tag);
        eng::Object* b = block("B", eng::vec3(0, 5, 0), c.join_type);
        // The block hangs at height 5 without gravity, so no landing adds damage of its own during
        // the settling time.
        b->add_component<eng::Rigidbody>()->set_use_gravity(false);
        auto* d = b->get_component<Destructer>();
        d->hp = 1000;
        run_game_seconds(0.2);  // past the joining phase
        ASSERT_FALSE(d->joining());
        // The starting value has to be read here and not taken as 1000, because the first frame
        // rescales hp by a random factor.
        const float before = d->hp;
        eng::Collision hit;
        hit.gameObject = other;
        hit.relativeVelocity = eng::vec3(0, c.speed, 0);
        d->OnCollisionEnter(hit);
        EXPECT_NEAR(before - d->hp, c.damage, 1e-4) << "type " << c.type << " against " << c.other_tag;
    }
}

// A fatal hit adds a quarter of its relative velocity to the block's own. At speed 36 that is 9
// upwards on top of (1, 0, 0), so the fragments leave at (1, 9, 0). At 40 they start at rest and
// lose even the block's own motion.
TEST_F(Block, FatalImpactHandsItsVelocityToTheFragmentsBelowForty) {
    struct Case {
        float speed;
        eng::vec3 expected;  // fragment velocity; the block moves at (1, 0, 0)
    };
    for (const Case& c : {Case{36, eng::vec3(1, 9, 0)}, Case{40, eng::vec3(0)}}) {
        new_scene();
        eng::Object* b = block("B", eng::vec3(0, 5, 0), 0);
        auto* body = b->add_component<eng::Rigidbody>();
        body->set_use_gravity(false);
        give_records(b, 3, fragment_template(3));
        auto* d = b->get_component<Destructer>();
        run_game_seconds(0.2);
        // Set after the settling time, because the first frame rescales hp. With 1 point left,
        // either impact is fatal.
        d->hp = 1;
        body->set_velocity(eng::vec3(1, 0, 0));
        eng::Object* other = scene().create_object("Other");
        eng::Collision hit;
        hit.gameObject = other;
        hit.relativeVelocity = eng::vec3(0, c.speed, 0);
        d->OnCollisionEnter(hit);
        EXPECT_TRUE(d->destroyed());
        // The quarter is recorded on the block at both speeds, 9 and 10; the limit at 40 affects
        // only what the fragments are given.
        EXPECT_FLOAT_EQ(glm::length(d->added_velocity()), c.speed / 4);
        // Read before another frame runs, so no physics step has changed the velocities handed
        // over.
        const auto pieces = live_fragments();
        ASSERT_EQ(pieces.size(), 3u);
        for (eng::Object* p : pieces) {
            EXPECT_NEAR(glm::length(velocity_of(p) - c.expected), 0, 1e-4) << "speed " << c.speed;
        }
    }
}

TEST_F(Block, GlassStartsWithAFifthOfItsHitPointsOnlyWithCollapses) {
    struct Case {
        const char* material;
        bool collapses;
        float ratio;
    };
    // Each call builds a new scene and reseeds the generator, so the random factor on hp is the
    // same in each run. Dividing two results cancels it and leaves only the effect of material and
    // collapses.
    auto start_hp = [&](const char* material, bool collapses) {
        new_scene();
        settings(collapses);
        // The seed must be set before the first frame, since that is when the factor is drawn.
        engine().random().set_seed(42);
        eng::Object* b = block("B", eng::vec3(0, 5, 0), 0);
        auto* r = b->add_component<eng::MeshRenderer>();
        auto m = std::make_shared<eng::Material>();
        m->name = material;
        r->materials = {m};
        b->get_component<Destructer>()->hp = 10;
        run_frames(1);
        return b->get_component<Destructer>()->hp;
    };
    // Ten hit points are scaled by 0.6 to 1.4, hence the bounds 6 and 14.
    const float plain = start_hp("Stone", true);
    EXPECT_GT(plain, 6 - 1e-4);
    EXPECT_LT(plain, 14 + 1e-4);
    // The name has to match exactly: "Glass (Instance)" keeps its full hit points. If the stone
    // run gives 10 times some factor, the glass run gives 2 times the same factor, a ratio of 0.2.
    for (const Case& c : {Case{"Glass", true, 0.2f}, Case{"Glass", false, 1}, Case{"Stone", true, 1},
                          Case{"Glass (Instance)", true, 1}})
        EXPECT_NEAR(start_hp(c.material, c.collapses) / plain, c.ratio, 1e-5) << c.material << " " << c.collapses;
}

// Two blocks side by side, 2 mm apart, while joining: which of them welds itself to the other.
TEST_F(Block, PartnerRulesDecideEachSideOfATouchingPair) {
    struct Case {
        int a, b;
        bool same_parent;
        size_t joints_a, joints_b;
    };
    // Equal join types weld from both sides, except that type 1 also needs a common parent and
    // type -1 never welds. Type 9 welds itself to whatever partner is listed here, but the partner
    // does not answer: 9 against 0 gives one joint on the first block and none on the second.
    // Unequal types without a 9 stay apart.
    const Case cases[] = {
        {0, 0, true, 1, 1},  {0, 1, true, 0, 0},  {9, 0, true, 1, 0}, {9, 1, true, 1, 0},
        {1, 1, true, 1, 1},  {1, 1, false, 0, 0}, {0, 0, false, 1, 1}, {-1, -1, true, 0, 0},
        {2, 2, true, 1, 1},  {2, 3, true, 0, 0},  {-1, 9, true, 0, 1},
    };
    for (const Case& c : cases) {
        new_scene();
        eng::Object* left = scene().create_object("Left");
        eng::Object* right = c.same_parent ? left : scene().create_object("Right");
        // Unit cubes centred at -0.501 and 0.501 leave a gap of 0.002, so they count as touching
        // without overlapping and the solver does not push them apart.
        eng::Object* a = block("A", eng::vec3(-0.501f, 5, 0), c.a, eng::vec3(1), left);
        eng::Object* b = block("B", eng::vec3(0.501f, 5, 0), c.b, eng::vec3(1), right);
        run_physics_steps(2);
        EXPECT_EQ(joints_of(a).size(), c.joints_a) << c.a << " touching " << c.b << " same parent " << c.same_parent;
        EXPECT_EQ(joints_of(b).size(), c.joints_b) << c.b << " touching " << c.a << " same parent " << c.same_parent;
        // A joint sits on the block that made it and points at the partner. Where no joint is
        // expected the loop has nothing to check.
        for (eng::FixedJoint* j : joints_of(a))
            EXPECT_EQ(j->connected_body().get(), b->get_component<eng::Rigidbody>());
    }
}

// Both blocks of a touching pair weld each other; the solver gets one weld per pair. A block that
// breaks takes its pairs' welds along.
TEST_F(Block, AWeldedTowerIsSolvedAsOneWeldPerTouchingPair) {
    ground();
    eng::Object* tower = shared::welded_tower(engine(), 3, 3, 3);
    run_game_seconds(0.5);
    // Counts distinct welded pairs. Ordering the two body pointers with minmax makes the joint
    // from A to B and the one from B to A the same key. A weld to the static ground has no
    // connected body and counts as a pair with null. The result of minmax refers to its arguments,
    // so it must be copied into the set within the same statement.
    auto pairs = [&] {
        std::set<std::pair<const eng::Rigidbody*, const eng::Rigidbody*>> out;
        for (eng::Transform* t : tower->transform().children())
            for (eng::FixedJoint* j : joints_of(t->object()))
                if (!j->broken())
                    out.insert(std::minmax(t->object()->get_component<eng::Rigidbody>(), j->connected_body().get()));
        return out.size();
    };
    // Along each of the three axes there are two layers of nine touching faces, 18 per axis and 54
    // in all.
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(scene());
    // 54 touching pairs inside a 3 x 3 x 3 block, each welded from both sides.
    EXPECT_GE(joint_count(), 2 * 54);
    EXPECT_EQ(world.joint_count(), joint_count());
    EXPECT_EQ(world.weld_count(), static_cast<int>(pairs()));
    EXPECT_LT(world.weld_count(), joint_count());
    // The centre block goes: its six pairs (and their twelve joints) with it.
    eng::Object* centre = tower->transform().child(13)->object();
    // Child 13 is the middle of 27, whichever axis the tower was filled along first. The check
    // guards that assumption, and its tolerance allows for slight settling under gravity.
    ASSERT_NEAR(glm::length(centre->transform().position() - eng::vec3(0, 1.5f, 0)), 0, 0.01f);
    // Both counts are taken just before the break, so the drop is measured from whatever state the
    // tower settled into.
    const int welds = world.weld_count(), joints = world.joint_count();
    centre->get_component<Destructer>()->Dead(false);
    run_frames(1);
    EXPECT_EQ(world.weld_count(), welds - 6);
    // Six of the joints sit on the centre block and six on its neighbours, pointing at it. The
    // second group has to be cleaned up although the objects owning it live on.
    EXPECT_EQ(world.joint_count(), joints - 12);
    // Its fragments push the walls of the hole about; whatever gives way, the welds follow the joints.
    run_game_seconds(1);
    EXPECT_EQ(world.joint_count(), joint_count());
    EXPECT_EQ(world.weld_count(), static_cast<int>(pairs()));
}

TEST_F(Block, JointStrengthsOfAStonePairAreIndependentAndInRange) {
    struct Case {
        int type;
        float level;
    };
    // The factor that each detail level applies to joint strength; weaker levels make buildings
    // that come apart more easily.
    for (const Case& c : {Case{0, 0.75f}, Case{1, 0.82f}, Case{2, 0.95f}, Case{4, 1.f}}) {
        new_scene();
        scenesettings::type = c.type;
        eng::Object* a = block("A", eng::vec3(-0.501f, 5, 0), 0);
        eng::Object* b = block("B", eng::vec3(0.501f, 5, 0), 0);
        run_physics_steps(2);
        ASSERT_EQ(joints_of(a).size(), 1u);
        ASSERT_EQ(joints_of(b).size(), 1u);
        // The strength is 90 times 1.5 times the level factor, varied by a quarter either way. At
        // level 0 that runs from 75.94 to 126.56.
        const float lo = 1.5f * c.level * 0.75f * 90, hi = 1.5f * c.level * 1.25f * 90;
        for (eng::FixedJoint* j : {joints_of(a)[0], joints_of(b)[0]}) {
            EXPECT_GE(j->break_force(), lo - 1e-3);
            EXPECT_LE(j->break_force(), hi + 1e-3);
            EXPECT_EQ(j->break_force(), j->break_torque());
        }
        // Each side draws its own random factor. Equal values would mean that the two joints share
        // one draw.
        EXPECT_NE(joints_of(a)[0]->break_force(), joints_of(b)[0]->break_force());
    }
}

TEST_F(Block, EarthedBlocksWeldToTheGroundWithTensity) {
    for (bool earthed : {true, false}) {
        new_scene();
        ground();
        // The centre is 5 mm lower than that of a unit cube resting on the ground, so the contact
        // exists from the first step.
        eng::Object* b = block("B", eng::vec3(0, 0.495f, 0), 0);
        auto* d = b->get_component<Destructer>();
        d->earthed = earthed;
        d->tensity = 2;
        run_physics_steps(2);
        const auto joints = joints_of(b);
        ASSERT_EQ(joints.size(), earthed ? 1u : 0u);
        if (!earthed) continue;
        EXPECT_FALSE(joints[0]->connected_body());  // the ground is static: welded to the world
        // The tensity has to be read back here, because starting the block scaled the 2 by a
        // random 0.6 to 1.4. The force therefore lies between 600 and 1400.
        EXPECT_NEAR(joints[0]->break_force(), d->tensity * 500, 1e-2);
        EXPECT_GE(d->tensity, 2 * 0.6f - 1e-5);
        EXPECT_LE(d->tensity, 2 * 1.4f + 1e-5);
    }
}

TEST_F(Block, JoiningEndsAfterAFractionOfASecondThenImpactsHurt) {
    ground();
    // The underside is 2.5 above the ground, so the block is still falling when the joining phase
    // ends and its landing counts as an impact.
    eng::Object* b = block("B", eng::vec3(0, 3, 0), 0);
    auto* d = b->get_component<Destructer>();
    d->hp = 1000;
    // The two runs bracket the end of the phase between 0.14 and 0.16 seconds.
    run_game_seconds(0.14);
    EXPECT_TRUE(d->joining());
    run_game_seconds(0.02);
    EXPECT_FALSE(d->joining());
    run_game_seconds(1.5);
    // A stone block hitting the ground takes double damage of its landing speed.
    EXPECT_LT(d->hp, 1000 - 2 * 1.2f * 5);
}

TEST_F(Block, BlockUnderABodyEndsItsJoiningPhaseButFormsNoJoints) {
    eng::Object* carrier = scene().create_object("Carrier");
    carrier->add_component<eng::Rigidbody>()->set_use_gravity(false);
    // This is the same touching pair of type 0 blocks that welds from both sides even under
    // different parents, so only the body on the parent can be what prevents the joints here.
    eng::Object* a = block("A", eng::vec3(-0.501f, 5, 0), 0, eng::vec3(1), carrier);
    block("B", eng::vec3(0.501f, 5, 0), 0);
    run_game_seconds(0.2);
    EXPECT_FALSE(a->get_component<eng::Rigidbody>());
    EXPECT_FALSE(a->get_component<Destructer>()->joining());
    EXPECT_TRUE(joints_of(a).empty());
}

TEST_F(Block, WithoutCollapsesBlocksStayStaticAndKeepJoining) {
    settings(false);
    eng::Object* b = block("B", eng::vec3(0, 5, 0), 0);
    b->add_component<eng::Rigidbody>();
    // The body goes at the end of the first frame, after one step of fall.
    run_frames(1);
    // Taken after the body has gone; from here on the height must not change at all.
    const float y = b->transform().position().y;
    run_game_seconds(1);
    EXPECT_FALSE(b->get_component<eng::Rigidbody>());
    EXPECT_TRUE(b->get_component<Destructer>()->joining());
    EXPECT_FLOAT_EQ(b->transform().position().y, y);
}

TEST_F(Block, LevelMinusOneMakesBlocksIndestructible) {
    scenesettings::type = -1;
    eng::Object* b = block("B", eng::vec3(0, 5, 0), 0);
    // The block has usable fragments, so the level alone is what keeps it whole.
    give_records(b, 3, fragment_template(2));
    run_frames(1);
    b->get_component<Destructer>()->Dead(false);
    EXPECT_FALSE(b->destroy_pending());
    EXPECT_TRUE(live_fragments().empty());
}

TEST_F(Block, DeadReplacesTheBlockOnceWithItsMaterialAndJoinType) {
    eng::Object* house = scene().create_object("House");
    eng::Object* b = block("B", eng::vec3(2, 5, 1), 1, eng::vec3(1), house);
    b->transform().set_rotation(eng::euler(0, 90, 0));
    auto* r = b->add_component<eng::MeshRenderer>();
    auto m = std::make_shared<eng::Material>();
    m->name = "Oak";
    r->materials = {m};
    give_records(b, 3, fragment_template(4));
    run_frames(1);
    auto* d = b->get_component<Destructer>();
    d->Dead(false);
    // The first call only marks the block for removal, so it still exists here. The second call
    // must find it already broken, or there would be eight pieces.
    d->Dead(false);
    EXPECT_TRUE(b->destroy_pending());
    const auto pieces = live_fragments();
    ASSERT_EQ(pieces.size(), 4u);
    for (eng::Object* p : pieces) {
        EXPECT_EQ(p->parent(), house);
        EXPECT_EQ(p->get_component<game::DebrieSet>()->joinType, 1);
        EXPECT_NEAR(p->get_component<game::DebrieSet>()->hold(), 0.75f, 1e-6);  // level factor alone
        EXPECT_TRUE(p->get_component<eng::Rigidbody>());
    }
    // Pieces keep their place in the block: the set's x axis is the block's z after the turn.
    EXPECT_NEAR(pieces[0]->transform().position().x, 2, 1e-4);
    // The outermost piece lies 0.6 from the middle of the set along x. After the quarter turn that
    // offset shows up in z, while x stays at the block's 2. The absolute value leaves the
    // direction of the turn open.
    EXPECT_NEAR(std::abs(pieces[0]->transform().position().z - 1), 0.6f, 1e-4);
    run_frames(1);
    // The pieces hang directly under the house, so they outlive the block, and no container of
    // theirs is left behind.
    EXPECT_EQ(live_fragments().size(), 4u);
    EXPECT_EQ(scene().find_path("/House/Pieces"), nullptr);
}

TEST_F(Block, FragmentsOfABlockGetItsFirstMaterial) {
    eng::Object* b = block("B", eng::vec3(0, 5, 0), 0);
    auto* r = b->add_component<eng::MeshRenderer>();
    auto m = std::make_shared<eng::Material>();
    m->name = "Glass";
    r->materials = {m};
    eng::Object* t = fragment_template(2);
    // Each piece gets two material slots, one for the outer surface and one for the broken faces,
    // so the test can tell which of them is replaced.
    for (eng::Transform* piece : t->transform().children()) {
        auto* pr = piece->object()->add_component<eng::MeshRenderer>();
        auto surface = std::make_shared<eng::Material>(), broken = std::make_shared<eng::Material>();
        surface->name = "Surface";
        broken->name = "Broken";
        pr->materials = {surface, broken};
    }
    give_records(b, 3, t);
    run_frames(1);
    b->get_component<Destructer>()->Dead(false);
    for (eng::Object* p : live_fragments()) {
        auto* pr = p->get_component<eng::MeshRenderer>();
        // Slot 0 takes an instance of the block's material, which shows in the name, and slot 1
        // keeps the template's own.
        EXPECT_EQ(pr->materials[0]->name, "Glass (Instance)");
        EXPECT_EQ(pr->materials[1]->name, "Broken");
    }
}

TEST_F(Block, BadFragmentRecordsRemoveTheBlockWithAMessage) {
    // Three ways to have nothing to break into: a chosen record without sets, a set whose file
    // does not exist, and no records. Loading accepts them all; the trouble only shows when the
    // block breaks.
    const nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Empty record", "components": [{"type": "BoxCollider"},
          {"type": "Destructer", "debs": [{"debries": []}, {"debries": []}, {"debries": []}]}]},
        {"name": "Missing set", "components": [{"type": "BoxCollider"},
          {"type": "Destructer", "debs": [{"debries": [{"template": "gen/fragments/no_such_set.json"}]}]}]},
        {"name": "No records", "components": [{"type": "BoxCollider"}, {"type": "Destructer", "debs": []}]}
    ]})");
    eng::build_objects(doc, "bad_blocks.json", scene(), engine().templates());
    run_frames(1);
    struct Case {
        const char* path;
        const char* message;
    };
    for (const Case& c : {Case{"/Empty record", "fragment record 0 is empty"},
                          Case{"/Missing set", "gen/fragments/no_such_set.json"},
                          Case{"/No records", "no fragment records"}}) {
        // Created after loading and the first frame, so the messages it holds come from the call
        // to Dead.
        test::LogRecorder log;
        eng::Object* b = scene().find_path(c.path);
        ASSERT_TRUE(b);
        b->get_component<Destructer>()->Dead(false);
        EXPECT_TRUE(b->destroy_pending()) << c.path;
        EXPECT_TRUE(log.contains(c.message)) << c.path;
        // The message must name the block by its scene path, so that a level builder can find it.
        EXPECT_TRUE(log.contains(c.path)) << c.path;
    }
    EXPECT_TRUE(live_fragments().empty());
}

TEST_F(Block, AHugeFragmentSetPathIsALoadError) {
    nlohmann::json doc = nlohmann::json::parse(R"({"objects": [{"name": "Block", "components": [
        {"type": "BoxCollider"}, {"type": "Destructer", "debs": [{"debries": [{"template": ""}]}]}]}]})");
    // The path is written in after parsing: 1 << 20 characters, the 1048576 that the message must
    // report.
    doc["objects"][0]["components"][1]["debs"][0]["debries"][0]["template"] = std::string(1 << 20, 'a');
    try {
        eng::build_objects(doc, "huge_path.json", scene(), engine().templates());
        FAIL() << "loaded";
    } catch (const eng::LoadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("huge_path.json"), std::string::npos) << what.substr(0, 300);
        EXPECT_NE(what.find("1048576 characters"), std::string::npos) << what.substr(0, 300);
        // The error gives the length of the path instead of quoting it, so the message stays
        // short. The checks above cut their own output for the same reason.
        EXPECT_LT(what.size(), 1000u);
    }
}

// Past half the live-fragment budget a block breaks into its coarsest set, and into one dust puff
// when that would go past the budget; below half the detail level's set is used as before.
TEST_F(Block, TheDebrisBudgetCoarsensThenDustsWhatWouldNotFit) {
    struct Case {
        int budget;
        int already_live;  // fragments of an earlier block
        size_t pieces;     // of the second block
        int puffs;
    };
    // The second block would add six to the six already live. Budget 24 still allows that, as 12
    // is exactly half; with 23 the 12 is past 11.5, so the coarse pair is used. At 8 that pair
    // just fits, 6 + 2. At 7 it does not, and a puff replaces it.
    for (const Case& c : {Case{100, 6, 6, 0}, Case{24, 6, 6, 0}, Case{23, 6, 2, 0}, Case{8, 6, 2, 0}, Case{7, 6, 0, 1}}) {
        new_scene();
        eng::Object* dust = engine().templates().create("Dust");
        scenesettings* s = settings();
        s->dust = {nullptr, dust, nullptr};
        scenesettings::type = 2;  // record 1 of three: six pieces; record 0: two
        scenesettings::debris_budget = c.budget;
        eng::Object* fine = fragment_template(6, 0.15f);
        eng::Object* coarse = fragment_template(2, 0.4f);
        eng::Object* first = block("First", eng::vec3(-5, 5, 0), 0);
        eng::Object* second = block("Second", eng::vec3(5, 5, 0), 0);
        for (eng::Object* b : {first, second}) {
            give_records(b, 3, fine);
            // Only record 0 becomes the coarse set; record 1, which level 2 selects, stays fine.
            b->get_component<Destructer>()->debs[0] = game::Debrie{{game::FragmentTemplate(coarse)}};
        }
        run_frames(1);
        // The first block must break into its full six pieces in each case. Under a budget of 7 it
        // would already be coarsened, so the tested budget is put back only for the second block.
        scenesettings::debris_budget = 100;
        first->get_component<Destructer>()->Dead(false);
        ASSERT_EQ(live_fragments().size(), static_cast<size_t>(c.already_live));
        scenesettings::debris_budget = c.budget;
        second->get_component<Destructer>()->Dead(false);
        const std::string at = "budget " + std::to_string(c.budget);
        EXPECT_TRUE(second->destroy_pending()) << at;
        EXPECT_EQ(live_fragments().size() - static_cast<size_t>(c.already_live), c.pieces) << at;
        int puffs = 0;
        // The position ties the puff to the second block at x = 5, as the first one stood at -5.
        for (eng::Object* o : scene().objects())
            if (o->name() == "Dust") {
                ++puffs;
                EXPECT_NEAR(o->transform().position().x, 5, 1e-5) << at;
            }
        EXPECT_EQ(puffs, c.puffs) << at;
    }
}

}  // namespace
