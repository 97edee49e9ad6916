// Timed sequences, scheduled calls and the physics step accumulator.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "tests/support/case_name.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

// A component whose sequences leave a mark each time they resume, so a test can tell from counts
// and times when the engine woke them.
class Waiter : public eng::Component {
public:
    std::vector<double> game_marks, real_marks;
    int frames_seen = 0;
    int steps_seen = 0;
    int fixed_calls = 0;
    int called = 0;

    void FixedUpdate() override { ++fixed_calls; }
    void DeadT() { ++called; }
    // Makes DeadT known under its name, which is how the tests ask for it: Invoke and IsInvoking
    // take the string "DeadT".
    static void describe(eng::Describe<Waiter>& d) { RUBBLE_METHOD(d, DeadT); }

    // The mark is pushed after the wait, so the size of game_marks tells whether the sequence has
    // resumed and the value tells at what game time.
    eng::Seq GameWait(double s) {
        co_await eng::wait_game(s);
        game_marks.push_back(eng::time().frame_game());
    }
    eng::Seq RealWait(double s) {
        co_await eng::wait_real(s);
        real_marks.push_back(eng::time().real());
    }
    // Has no end of its own: it runs until the engine drops it, which is what the test of
    // deactivation and removal relies on.
    eng::Seq Frames() {
        for (;;) {
            co_await eng::wait_frame();
            ++frames_seen;
        }
    }
    // Waits a frame before throwing, so the exception leaves a resumed sequence and not the code
    // before its first wait.
    eng::Seq FailLater() {
        co_await eng::wait_frame();
        throw std::runtime_error("the fuse is missing");
    }
    eng::Seq Steps() {
        for (;;) {
            co_await eng::wait_physics();
            ++steps_seen;
        }
    }
};

class TimeTest : public test::SceneFixture {
protected:
    // The type is registered before a Waiter is added, and the scale is set to 1 so that each test
    // starts from a known rate.
    TimeTest() {
        eng::register_type<Waiter>("Waiter");
        obj = scene().create_object("W");
        w = obj->add_component<Waiter>();
        engine().time().set_scale(1);
    }
    // Plain pointers to things the scene made. Once a test has called scene().destroy(obj) and run
    // frames, neither may be used again.
    eng::Object* obj;
    Waiter* w;
};

// At half speed 1.5 real seconds make 0.75 game seconds, short of the wait of 1. Another 0.6 real
// seconds bring the game clock to 1.05, so the sequence must have resumed exactly once by then.
TEST_F(TimeTest, GameWaitFollowsTheTimeScaleAndNeverResumesWhileStopped) {
    engine().time().set_scale(0.5f);
    w->start_sequence(w->GameWait(1.0));
    run_real_seconds(1.5);
    EXPECT_TRUE(w->game_marks.empty()) << "0.75 game seconds so far";
    run_real_seconds(0.6);
    ASSERT_EQ(w->game_marks.size(), 1u);
    // The mark is the time of the frame that ended the wait, and that frame can fall a little
    // after the full second, hence the tolerance of a 60th.
    EXPECT_NEAR(w->game_marks[0], 1.0, 1.0 / 60);

    w->start_sequence(w->GameWait(0.1));
    engine().time().set_scale(0);
    // At scale 0 these frames add no game time, so the 0.1 second wait stays pending however many
    // of them pass.
    run_frames(300);
    EXPECT_EQ(w->game_marks.size(), 1u);
    engine().time().set_scale(1);
    run_game_seconds(0.12);
    EXPECT_EQ(w->game_marks.size(), 2u);
}

// A held clock stands still whatever sets the scale meanwhile; the last scale set comes back when
// the last hold goes, and real-time waits go on throughout.
TEST_F(TimeTest, AHoldStopsGameTimeUntilReleasedAndKeepsTheScaleSetMeanwhile) {
    eng::Time& t = engine().time();
    t.set_scale(0.3f);
    w->start_sequence(w->GameWait(0.05));
    w->start_sequence(w->RealWait(0.5));
    // Holds are counted: two are taken, so the first release below must leave the clock still.
    t.hold();
    t.hold();
    // Replaces the 0.3 set earlier. While held, scale() reads 0 and wanted_scale() shows what will
    // apply after the last release.
    t.set_scale(2);
    EXPECT_EQ(t.scale(), 0);
    EXPECT_EQ(t.wanted_scale(), 2);
    // Taken during the hold, so the exact comparisons below show that neither the game clock nor
    // the step count moved at all.
    const double game = t.game();
    const int64_t steps = t.physics_steps();
    run_real_seconds(1);
    EXPECT_EQ(t.game(), game);
    EXPECT_EQ(t.physics_steps(), steps);
    EXPECT_TRUE(w->game_marks.empty());
    EXPECT_EQ(w->real_marks.size(), 1u);
    t.release_hold();
    EXPECT_EQ(t.scale(), 0) << "one hold is left";
    run_frames(3);
    EXPECT_EQ(t.game(), game);
    t.release_hold();
    EXPECT_FALSE(t.held());
    EXPECT_EQ(t.scale(), 2);
    // Three frames at scale 2 advance the game clock by six frame times. That is enough for the
    // 0.05 second wait that has been pending since before the holds.
    run_frames(3);
    EXPECT_EQ(w->game_marks.size(), 1u);
    EXPECT_NEAR(t.game() - game, 3 * 2 * frame_time, 1e-6);
}

TEST_F(TimeTest, RealWaitIgnoresTheTimeScale) {
    engine().time().set_scale(0);
    // The real clock need not stand at zero here, so the test measures the difference from this
    // reading.
    const double start = engine().time().real();
    w->start_sequence(w->RealWait(0.5));
    run_real_seconds(0.6);
    ASSERT_EQ(w->real_marks.size(), 1u);
    EXPECT_NEAR(w->real_marks[0] - start, 0.5, 1.0 / 60 + 1e-9);
}

TEST_F(TimeTest, FrameAndPhysicsWaitsResumeOncePerFrameAndStep) {
    w->start_sequence(w->Frames());
    w->start_sequence(w->Steps());
    // A step that differs from the frame time makes the two counts differ: ten frames of a 60th
    // last about 0.167 s, or some 16 steps. A sequence woken by the wrong event would show up. The
    // comparison with the clock's own total needs the sequences to start before the first step.
    engine().time().set_fixed_step(0.01f);
    run_frames(10);
    EXPECT_EQ(w->frames_seen, 10);
    EXPECT_EQ(w->steps_seen, engine().time().physics_steps());
    EXPECT_EQ(w->fixed_calls, engine().time().physics_steps());
}

TEST_F(TimeTest, SequencesEndWithTheirObject) {
    w->start_sequence(w->Frames());
    run_frames(2);
    // No frame runs between these two calls, so the sequence has to end at the deactivation
    // itself; becoming active again does not bring it back.
    obj->set_active(false);
    obj->set_active(true);
    const int seen = w->frames_seen;
    run_frames(3);
    EXPECT_EQ(w->frames_seen, seen) << "deactivation ends the sequence";
    w->start_sequence(w->Frames());
    scene().destroy(obj);
    run_frames(3);  // the frame, the sequence frame and the removal must not touch freed memory
    SUCCEED();
}

// The exception must not escape from run_frames. It becomes a log line made of the object path,
// the component type in brackets and the exception's own text.
TEST_F(TimeTest, AFailedSequenceNamesItsObjectAndComponent) {
    test::LogRecorder log;
    w->start_sequence(w->FailLater());
    run_frames(2);
    EXPECT_TRUE(log.contains("/W (Waiter): timed sequence failed: the fuse is missing")) << testing::PrintToString(log.lines);
}

// The call is due at 0.5 game seconds: 0.45 is too early, 0.55 is past it. The further second
// shows that it does not repeat.
TEST_F(TimeTest, ScheduledCallsRunOnceAfterTheDelayAndAreDroppedWithTheObject) {
    w->Invoke("DeadT", 0.5f);
    EXPECT_TRUE(w->IsInvoking("DeadT"));
    run_game_seconds(0.45);
    EXPECT_EQ(w->called, 0);
    run_game_seconds(0.1);
    EXPECT_EQ(w->called, 1);
    run_game_seconds(1);
    EXPECT_EQ(w->called, 1);

    // The call is still pending when the object goes, and the half second run afterwards passes
    // its due time. From here on the test no longer reads w.
    w->Invoke("DeadT", 0.1f);
    scene().destroy(obj);
    run_game_seconds(0.5);  // no crash, no call on a removed component
    SUCCEED();
}

// expected_steps is real_seconds * scale / fixed_step, unless the limit on steps per frame cuts
// it: 2 s at scale 0.3 are 0.6 game seconds, which is 60 steps of 0.01.
struct StepCase {
    float scale, fixed_step;
    double real_seconds;
    int expected_steps;
};

// GoogleTest finds this overload through the type's namespace and uses it in failure messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "scale " << c.scale << ", step " << c.fixed_step << ", " << c.real_seconds << " s";
}

// "scale0_3_step0_01_2s".
std::string step_case_name(const StepCase& c) {
    // The text still holds dots at this point, as in "scale0.3_step0.01_2s". GoogleTest wants
    // letters, digits and underscores in a test name, so it goes through test::case_name.
    std::ostringstream os;
    os << "scale" << c.scale << "_step" << c.fixed_step << "_" << c.real_seconds << "s";
    return test::case_name(os.str());
}

class StepRate : public test::SceneFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepRate, WholeStepsComeFromTheAccumulator) {
    const StepCase c = GetParam();
    engine().time().set_scale(c.scale);
    engine().time().set_fixed_step(c.fixed_step);
    run_real_seconds(c.real_seconds);
    // One step either way is allowed, because time short of a whole step stays in the accumulator
    // and the float step sizes are rounded.
    EXPECT_NEAR(static_cast<double>(engine().time().physics_steps()), c.expected_steps, 1.0);
}

// In the last case a frame of a 60th of a second asks for about 16 steps of 0.001 but gets 8, so
// 60 frames give 480 steps and not 1000. Scale 0 must give none.
INSTANTIATE_TEST_SUITE_P(Time, StepRate,
                         ::testing::Values(StepCase{1, 1.f / 30, 2, 60}, StepCase{0.3f, 0.01f, 2, 60},
                                           StepCase{2, 1.f / 15, 1, 30}, StepCase{0, 0.01f, 1, 0},
                                           // More than 8 steps a frame are not run.
                                           StepCase{1, 0.001f, 1, 480}),
                         [](const ::testing::TestParamInfo<StepCase>& tp) { return step_case_name(tp.param); });

}  // namespace
