// Days played: counted from the first day of play kept in the store, never negative, and a value
// that cannot be a day of play starts the count again.
#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "game/prompts/days_played.h"
#include "tests/support/log_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

// A day number counted from 1970-01-01. The tests pass it in, so they do not depend on the
// machine's clock.
constexpr int64_t kToday = 20600;  // 2026-05-27

class DaysPlayed : public ::testing::Test {
protected:
    // Declared before the store so that it is destroyed after it: the database is closed before
    // its directory goes.
    test::TempDir tmp;
    std::unique_ptr<eng::Store> store = eng::Store::open(tmp / "store.db");
};

TEST_F(DaysPlayed, TheFirstStartIsDayZeroAndLaterDaysCountFromIt) {
    EXPECT_EQ(game::days_played(*store, kToday), 0);
    EXPECT_EQ(store->GetInt("FirstDay"), kToday);
    EXPECT_EQ(game::days_played(*store, kToday), 0);
    EXPECT_EQ(game::days_played(*store, kToday + 2), 2);
    EXPECT_EQ(game::days_played(*store, kToday + 400), 400);
    EXPECT_EQ(store->GetInt("FirstDay"), kToday) << "the first day stays";
}

TEST_F(DaysPlayed, AClockSetBackCountsNoDaysAndKeepsTheFirstDay) {
    store->SetInt("FirstDay", kToday);
    // 30 days before the first day gives 0, not -30. Rewriting the first day here would make the
    // last check give 33 instead of 3.
    EXPECT_EQ(game::days_played(*store, kToday - 30), 0);
    EXPECT_EQ(store->GetInt("FirstDay"), kToday);
    EXPECT_EQ(game::days_played(*store, kToday + 3), 3) << "the clock put right again";
}

TEST_F(DaysPlayed, AValueThatCannotBeADayOfPlayStartsTheCountToday) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*damage)(eng::Store&);
    };
    for (const Case& c : {Case{"a string", [](eng::Store& s) { s.SetString("FirstDay", "yesterday"); }},
                          Case{"a float", [](eng::Store& s) { s.SetFloat("FirstDay", 20000.5f); }},
                          Case{"before the game existed", [](eng::Store& s) { s.SetInt("FirstDay", 5); }},
                          Case{"negative", [](eng::Store& s) { s.SetInt("FirstDay", -20000); }}}) {
        // Overwrites the good day the previous case left behind, so each case starts damaged.
        c.damage(*store);
        test::LogRecorder log;
        EXPECT_EQ(game::days_played(*store, kToday), 0) << c.name;
        EXPECT_TRUE(log.contains("first day of play")) << c.name;
        EXPECT_EQ(store->GetInt("FirstDay", -1), kToday) << c.name;
        // The count goes on from the replaced day, so the repair was stored and not just returned.
        EXPECT_EQ(game::days_played(*store, kToday + 1), 1) << c.name;
    }
}

}  // namespace
