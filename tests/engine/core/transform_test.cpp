// Transform maths and the game's angle conventions.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::vec3;

// Compares part by part, with a tolerance because rotations built from sines and cosines in floats
// do not come out exact.
void expect_near(const vec3& a, const vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Fixes the axes the game relies on: forward is +z, right is +x, up is +y. A positive yaw turns
// right, and a positive pitch tips forward down to -y.
TEST(Angles, YawTurnsForwardTowardsRightAndPitchLooksDown) {
    expect_near(eng::euler(0, 90, 0) * vec3(0, 0, 1), vec3(1, 0, 0));
    expect_near(eng::euler(90, 0, 0) * vec3(0, 0, 1), vec3(0, -1, 0));
    // z is applied first, then x, then y.
    const eng::quat q = eng::euler(30, 40, 50);
    // In a quaternion product the rightmost factor acts first, so z stands last here although it
    // is applied first.
    const eng::quat manual = eng::euler(0, 40, 0) * eng::euler(30, 0, 0) * eng::euler(0, 0, 50);
    expect_near(q * vec3(1, 2, 3), manual * vec3(1, 2, 3));
}

// Several angle triples can describe one rotation, so the test does not ask for the same numbers
// back. It asks for angles from 0 up to but not including 360, and for a rotation that moves a
// sample vector to the same place. The tolerance is wider than the default because more
// conversions add up.
TEST(Angles, EulerAnglesRoundTripInZeroTo360) {
    for (vec3 e : {vec3(10, 20, 30), vec3(350, 5, 270), vec3(0, 359, 0), vec3(80, 200, 10)}) {
        const vec3 back = eng::euler_angles(eng::euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0);
            EXPECT_LT(back[i], 360);
        }
        expect_near(eng::euler(back) * vec3(1, 2, 3), eng::euler(e) * vec3(1, 2, 3), 1e-3f);
    }
}

// Rounding halves away from zero would turn 2.5 into 3, and rounding them down would turn 3.5 into
// 3; the pair together rules out both. The half at -0.5 goes to zero, and 1.4 shows that other
// values go to the nearest integer.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(eng::round_half_even(2.5f), 2);
    EXPECT_EQ(eng::round_half_even(3.5f), 4);
    EXPECT_EQ(eng::round_half_even(-0.5f), 0);
    EXPECT_EQ(eng::round_half_even(1.4f), 1);
}

// The two overloads treat the upper end differently: a float range may return it, an integer range
// stops below it, so range(0, 3) gives 0, 1 or 2.
TEST(RandomSource, RangesAndSeeds) {
    eng::Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const float f = a.range(0.6f, 1.4f);
        EXPECT_GE(f, 0.6f);
        EXPECT_LE(f, 1.4f);
        EXPECT_EQ(f, b.range(0.6f, 1.4f)) << "same seed, same draws";
        const int k = a.range(0, 3);
        // The result is not needed, but the draw keeps b in step with a. Without it the float
        // comparison in the next round would compare different draws.
        b.range(0, 3);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 3);
    }
    // An integer range with equal ends holds no value under the rule above, so this pins the
    // answer to the lower end.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(2.f, 2.f), 2.f);
}

class TransformTest : public test::SceneFixture {};

// With the parent turned 90 degrees about y, its own z axis points along world +x and its own x
// axis along world -z. The child lies 5 along world +z from the parent, which is -5 on the
// parent's x axis.
TEST_F(TransformTest, ReparentingKeepsTheWorldPoseAndChildrenFollowParents) {
    eng::Object* p = scene().create_object("P");
    p->transform().set_position(vec3(10, 0, 0));
    p->transform().set_rotation(eng::euler(0, 90, 0));
    eng::Object* c = scene().create_object("C");
    c->transform().set_position(vec3(10, 0, 5));
    // Taking a parent changes the local pose and leaves the world pose alone.
    c->transform().set_parent(&p->transform());
    expect_near(c->transform().position(), vec3(10, 0, 5));
    expect_near(c->transform().local_position(), vec3(-5, 0, 0));
    p->transform().translate(vec3(0, 0, 1));  // own axes: forward is world +x now
    expect_near(p->transform().position(), vec3(11, 0, 0));
    expect_near(c->transform().position(), vec3(11, 0, 5));
    // A null parent makes the child a root again, still at its world position, so the scene is
    // back to two roots.
    c->transform().set_parent(nullptr);
    expect_near(c->transform().position(), vec3(11, 0, 5));
    EXPECT_EQ(scene().roots().size(), 2u);
}

// The child's own flag stays set while its effective state follows the parent, so switching the
// parent on again needs no record of what the child was. Lookup by path still finds inactive
// objects.
TEST_F(TransformTest, InactiveParentMakesChildrenInactiveInHierarchy) {
    eng::Object* p = scene().create_object("P");
    eng::Object* c = scene().create_object("C", &p->transform());
    p->set_active(false);
    EXPECT_TRUE(c->active_self());
    EXPECT_FALSE(c->active_in_hierarchy());
    EXPECT_EQ(scene().find_path("/P/C"), c);
}

TEST_F(TransformTest, ANonFinitePoseIsRefusedWithTheObjectPath) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One entry per way of setting a pose with a value that cannot be stored: infinite, NaN, or a
    // rotation of zero length, which has no direction to normalise.
    struct Case {
        const char* name;
        std::function<void(eng::Transform&)> set;
    } cases[] = {
        {"infinite position", [&](eng::Transform& t) { t.set_position(vec3(0, inf, 0)); }},
        {"NaN local position", [&](eng::Transform& t) { t.set_local_position(vec3(nan, 0, 0)); }},
        {"infinite pose", [&](eng::Transform& t) { t.set_pose(vec3(0, 0, -inf), eng::quat(1, 0, 0, 0)); }},
        {"pose with a zero rotation", [&](eng::Transform& t) { t.set_pose(vec3(1), eng::quat(0, 0, 0, 0)); }},
        {"NaN rotation", [&](eng::Transform& t) { t.set_rotation(eng::quat(nan, 0, 0, 0)); }},
        {"zero local rotation", [&](eng::Transform& t) { t.set_local_rotation(eng::quat(0, 0, 0, 0)); }},
        {"infinite scale", [&](eng::Transform& t) { t.set_local_scale(vec3(1, inf, 1)); }},
        // Finite in the world, infinite under a parent scaled almost to nothing.
        {"position that overflows under its parent", [&](eng::Transform& t) { t.set_position(vec3(1e10f, 0, 0)); }},
        {"Euler angles that overflow", [&](eng::Transform& t) { t.set_euler_angles(vec3(inf, 0, 0)); }},
    };
    eng::Object* p = scene().create_object("P");
    // Serves the overflow case: a world x of 1e10 under a scale of 1e-30 needs a local x of 1e40,
    // while a float ends near 3.4e38.
    p->transform().set_local_scale(vec3(1e-30f));
    eng::Object* o = scene().create_object("Box", &p->transform());
    // A pose unlike the default, so that a setter which reset the object instead of leaving it
    // alone would be caught.
    o->transform().set_local_position(vec3(1, 2, 3));
    o->transform().set_local_rotation(eng::euler(0, 90, 0));
    for (const Case& c : cases) {
        // A new recorder per case, so that a line logged for an earlier case cannot satisfy the
        // check for this one.
        test::LogRecorder log;
        const vec3 pos = o->transform().local_position();
        const eng::quat rot = o->transform().local_rotation();
        const vec3 scale = o->transform().local_scale();
        // The whole local pose is compared afterwards, as a refusal must not be partial: the pose
        // with a zero rotation brings a usable position, and that must not be taken over either.
        c.set(o->transform());
        EXPECT_TRUE(log.contains("/P/Box")) << c.name;
        EXPECT_EQ(o->transform().local_position(), pos) << c.name;
        EXPECT_EQ(o->transform().local_rotation(), rot) << c.name;
        EXPECT_EQ(o->transform().local_scale(), scale) << c.name;
    }
    // Large but finite: its squared length overflows a float, its direction is still taken.
    o->transform().set_local_rotation(eng::quat(3e38f, 3e38f, 3e38f, 3e38f));
    // Four equal parts give a length of twice one part, so each becomes 0.5 when normalised.
    // Squaring 3e38 in floats gives infinity, and dividing by that would leave zeros.
    EXPECT_EQ(o->transform().local_rotation(), eng::quat(0.5f, 0.5f, 0.5f, 0.5f));
}

}  // namespace
