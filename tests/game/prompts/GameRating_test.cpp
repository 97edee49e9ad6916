// The rating prompt of the main menu: the remote "RateGame" rule with the start and day counts,
// the stars, the store page for a good rating, the "Review" event for a low one, never asking
// again, and never over the consent screen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "engine/services/url_opener.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "game/prompts/GameRating.h"
#include "game/prompts/days_played.h"
#include "tests/game/prompts/menu_run.h"
#include "tests/support/log_recorder.h"

namespace {

using game::GameRating;

// Fixture for runs that end at the main menu with consent already stored, so the consent screen
// does not keep the prompt back. The store outlives each start_run, but the menu scene does not:
// the helpers look objects up by path on every call, and a pointer from rating() must not be kept
// across runs.
class Rating : public test::MenuRun {
protected:
    Rating() { consent_given(); }
    void consent_given() { engine().store().SetString("GDPL", ""); }
    eng::Store& store() { return engine().store(); }
    GameRating* rating() { return object("/Rating")->get_component<GameRating>(); }
    bool prompt() { return shown("/Rating/Prompt"); }
    bool prize() { return shown("/Rating/Badge"); }
    // Counts as if this many starts and days had gone before the run about to begin.
    void history(int earlier_starts, int days) {
        // The run about to begin adds its own start, so this holds one less than the count the
        // rule will see: history(4, 2) followed by rule() is judged with 5 starts and 2 days.
        store().SetInt("SessionNum", earlier_starts);
        store().SetInt("FirstDay", static_cast<int>(game::today_utc()) - days);
    }
    // Pastes the rule into the JSON text unescaped, so a rule with a quote or a backslash would
    // break the file. It also begins the run, so whatever the run should find in the store has to
    // be written first.
    void rule(const std::string& r) { start_run(("{\"RateGame\": \"" + r + "\"}").c_str()); }
    void press(const std::string& path) { object(path)->get_component<eng::Button>()->press(); }
    // Stars are numbered from 1, as their objects are named, while the colors array is indexed
    // from 0.
    eng::vec4 star_colour(int i) {
        return object("/Rating/Prompt/Card/Stars/Star " + std::to_string(i) + "/Icon")->get_component<eng::Icon>()->color;
    }
    // Picks the "Review" events out of the queue, which may hold other events too, so tests can
    // count reviews exactly.
    std::vector<eng::AnalyticsEvent> reviews() {
        std::vector<eng::AnalyticsEvent> out;
        for (const eng::AnalyticsEvent& e : engine().analytics().queued())
            if (e.name == "Review") out.push_back(e);
        return out;
    }
};

// One row of the rule table. The rule text reads mode/starts/days; starts and days are what the
// player has reached when the menu opens.
struct RuleCase {
    const char* name;
    const char* rule;
    int starts;  // counting this run's
    int days;
    bool shown;
};
// googletest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RatingRule : public Rating, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RatingRule, ShowsThePromptWhenTheStartsAndDaysAreEnough) {
    const RuleCase c = GetParam();
    // Takes this run off again, since rule() starts it: 5 starts are stored as 4 and must read 5
    // afterwards.
    history(c.starts - 1, c.days);
    rule(c.rule);
    EXPECT_EQ(store().GetInt("SessionNum"), c.starts);
    EXPECT_EQ(prompt(), c.shown);
    EXPECT_EQ(prize(), c.shown);
    // "Showed" is written only when the prompt really appears, so a rule that is not met must
    // leave no trace of it.
    EXPECT_EQ(store().HasKey("Showed"), c.shown);
}

// Mode 0 needs both counts, 1 looks at starts alone, 2 at days alone, -1 never asks, and 7 stands
// for the other modes, which ask at once. Limits are inclusive: "0/5/2" passes with exactly 5
// starts and 2 days but not with 4 starts and 9 days. A rule with fewer than three fields shows
// nothing, even where the counts would do, as "1/3" with 3 starts shows.
INSTANTIATE_TEST_SUITE_P(
    Rules, RatingRule,
    ::testing::Values(RuleCase{"BothNeededOneDayShort", "0/5/2", 5, 1, false},
                      RuleCase{"BothNeededBothEnough", "0/5/2", 5, 2, true},
                      RuleCase{"BothNeededOneStartShort", "0/5/2", 4, 9, false},
                      RuleCase{"StartsOnlyDaysIgnored", "1/3/100", 3, 0, true},
                      RuleCase{"StartsOnlyOneShort", "1/3/100", 2, 100, false},
                      RuleCase{"DaysOnlyOneShort", "2/0/3", 9, 2, false},
                      RuleCase{"DaysOnlyEnough", "2/0/3", 1, 3, true},
                      RuleCase{"AnyOtherModeAtOnce", "7/0/0", 1, 0, true},
                      RuleCase{"Never", "-1/0/0", 50, 50, false},
                      RuleCase{"TwoFieldsOnly", "1/3", 3, 0, false},
                      RuleCase{"EmptyRule", "", 50, 50, false},
                      RuleCase{"BlanksAroundNumbers", " 1 / 2 / 0 ", 2, 0, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A field that is not a number counts as 0 with a log line, so a bad mode acts as mode 0.
TEST_F(Rating, AFieldThatIsNotANumberCountsAsZeroAndIsLogged) {
    // Must exist before the run starts, because the rule is read, and its bad fields logged, while
    // the menu opens.
    test::LogRecorder log;
    history(0, 0);
    // Read as 0/1/0: this first start meets the 1, and day 0 meets the 0. The log line gives the
    // field's index and its text, hence 0 for "often" and 2 for "zero".
    rule("often/1/zero");
    EXPECT_TRUE(log.contains("BUG 0 \"often\"")) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_TRUE(log.contains("BUG 2 \"zero\""));
    EXPECT_TRUE(prompt()) << "mode 0 with one start of one and no days of none";
}

TEST_F(Rating, ARuleOfEndlessFieldsLogsAFewAndStillCounts) {
    test::LogRecorder log;
    history(0, 0);
    // Makes 5003 fields, all but the first three empty. The small bound below fails if each empty
    // field gets a log line of its own.
    rule("7/0/0" + std::string(5000, '/'));
    EXPECT_TRUE(prompt()) << "fields past the third are not used";
    EXPECT_LE(log.lines.size(), 8u);
}

TEST_F(Rating, WithoutNetworkThePromptStaysHidden) {
    engine().reachability().set_reachable(false);
    rule("7/0/0");
    EXPECT_FALSE(prompt());
    EXPECT_FALSE(store().HasKey("Showed"));
}

// One start per program run: a trip to a level and back to the menu is the same start.
TEST_F(Rating, TheStartCounterCountsRunsNotMenuVisits) {
    start_run();
    EXPECT_EQ(store().GetInt("SessionNum"), 1);
    store().SetInt("Tut", 1);
    engine().scenes().load_now(kFirstLevel);
    run_frames(1);
    // Goes back to the menu without program_start, so the counter has to stay at 1; the start_run
    // further down is what makes it 2.
    engine().scenes().load_now(kMenu);
    run_frames(1);
    EXPECT_EQ(store().GetInt("SessionNum"), 1);
    start_run();
    EXPECT_EQ(store().GetInt("SessionNum"), 2);
}

TEST_F(Rating, FourStarsOpenTheStorePageAndAreStored) {
    rule("7/0/0");
    ASSERT_TRUE(prompt());
    press("/Rating/Prompt/Card/Stars/Star 4");
    EXPECT_FALSE(shown("/Rating/Prompt/Card/Comment")) << "no comment for a good rating";
    EXPECT_TRUE(shown("/Rating/Prompt/Card/Send"));
    // The whole row up to the rating takes one colour, chosen by rating - 1: for 4 stars, stars 1
    // to 4 use colors[3] and star 5 keeps defC.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(star_colour(i), i <= 4 ? rating()->colors[3] : rating()->defC) << "star " << i;
    press("/Rating/Prompt/Card/Send");
    EXPECT_EQ(store().GetInt("Rated"), 4);
    EXPECT_FALSE(prompt());
    EXPECT_TRUE(prize());
    EXPECT_EQ(engine().url_opener().opened(), std::vector<std::string>{"https://rubble.example/store"});
    EXPECT_TRUE(reviews().empty());
}

TEST_F(Rating, TwoStarsSendTheCommentAsAReviewEventNamedByTheRating) {
    rule("7/0/0");
    press("/Rating/Prompt/Card/Stars/Star 5");
    // The second choice replaces the first: stars 3 to 5 must fall back to defC, and the comment
    // field appears because 2 is a low rating.
    press("/Rating/Prompt/Card/Stars/Star 2");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(star_colour(i), i <= 2 ? rating()->colors[1] : rating()->defC) << "star " << i;
    ASSERT_TRUE(shown("/Rating/Prompt/Card/Comment"));
    // Has characters with a meaning in a web address, so any escaping or cutting on the way to the
    // event would show. The event carries one parameter: the rating as its key and the text as its
    // value.
    const std::string comment = "More towers, please & thanks?";
    object("/Rating/Prompt/Card/Comment/Field")->get_component<eng::InputField>()->type_text(comment);
    press("/Rating/Prompt/Card/Send");
    EXPECT_EQ(store().GetInt("Rated"), 2);
    EXPECT_FALSE(prompt());
    const std::vector<eng::AnalyticsEvent> r = reviews();
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].params.size(), 1u);
    EXPECT_EQ(r[0].params[0].first, "2");
    EXPECT_EQ(r[0].params[0].second, comment);
    EXPECT_TRUE(engine().url_opener().opened().empty()) << "the comment never goes into an address";
}

TEST_F(Rating, TheCommentSentIsCappedWhateverFilledTheField) {
    rule("7/0/0");
    press("/Rating/Prompt/Card/Stars/Star 1");
    auto* field = object("/Rating/Prompt/Card/Comment/Field")->get_component<eng::InputField>();
    // Changes the field's own limit so the test does not lean on it; the cut has to come from
    // sending.
    field->characterLimit = 0;
    std::string long_text;
    for (int i = 0; i < 400; ++i) long_text += "\xc3\xa9";  // é, two bytes each
    field->set_text(long_text);
    press("/Rating/Prompt/Card/Send");
    const std::vector<eng::AnalyticsEvent> r = reviews();
    ASSERT_EQ(r.size(), 1u);
    // The cap counts characters, not bytes. Each é takes two bytes, so kCommentLimit characters
    // are twice as many bytes, and a cut by bytes would keep only half of them.
    EXPECT_EQ(r[0].params.at(0).second, long_text.substr(0, 2 * GameRating::kCommentLimit));
}

TEST_F(Rating, RatingsOutsideOneToFiveAndApplyBeforeARatingDoNothing) {
    rule("7/0/0");
    GameRating* g = rating();
    g->ApplyRating();
    EXPECT_TRUE(prompt());
    EXPECT_FALSE(store().HasKey("Rated"));
    g->SetRating(3);
    // The neighbours of the range on both sides, and -1, which is what the store holds for a
    // refusal and must not get in as a rating.
    for (int bad : {0, 6, -1}) {
        g->SetRating(bad);
        EXPECT_EQ(g->rank, 3) << bad;
    }
    EXPECT_EQ(star_colour(3), g->colors[2]);
    EXPECT_EQ(star_colour(4), g->defC);
}

// After any answer a new start shows the badge, never the prompt; closing it is no answer.
TEST_F(Rating, AfterAnAnswerANewStartShowsOnlyThePrize) {
    struct Case {
        const char* answer;
        // Value expected under "Rated": the number of stars, or -1 when the player chose never to
        // be asked.
        int stored;
    };
    for (const Case& c : {Case{"Never", -1}, Case{"Stars/Star 5", 5}}) {
        // The store is shared by both cases, so the answer of the one before would keep the prompt
        // from opening here.
        store().DeleteKey("Rated");
        rule("7/0/0");
        ASSERT_TRUE(prompt()) << c.answer;
        // "Never" answers on its own press, while a star only selects and needs Send to be stored.
        if (std::string(c.answer) == "Never") press("/Rating/Prompt/Card/Never");
        else {
            press(std::string("/Rating/Prompt/Card/") + c.answer);
            press("/Rating/Prompt/Card/Send");
        }
        EXPECT_EQ(store().GetInt("Rated"), c.stored) << c.answer;
        rule("7/0/0");
        EXPECT_FALSE(prompt()) << c.answer;
        EXPECT_TRUE(prize()) << c.answer;
    }
}

TEST_F(Rating, ClosingLeavesItUnansweredAndTheFirstTimeLineShowsOnce) {
    rule("7/0/0");
    EXPECT_TRUE(shown("/Rating/Prompt/Card/First time"));
    press("/Rating/Prompt/Card/Later");
    EXPECT_FALSE(prompt());
    EXPECT_FALSE(store().HasKey("Rated"));
    // A new run under the same rule asks again, because closing stored no "Rated"; only the
    // first-time line is gone.
    rule("7/0/0");
    ASSERT_TRUE(prompt());
    EXPECT_FALSE(shown("/Rating/Prompt/Card/First time"));
    key("escape");
    EXPECT_FALSE(prompt()) << "Escape closes it too";
    EXPECT_FALSE(store().HasKey("Rated"));
}

TEST_F(Rating, TheKeysStartOnTheFirstStarAndRateWithEnter) {
    rule("7/0/0");
    auto focused = [&] {
        const eng::Selectable* s = eng::EventSystem::of(scene()).selected();
        return s ? s->object()->name() : std::string();
    };
    EXPECT_EQ(focused(), "Star 1");
    key("right");
    EXPECT_EQ(focused(), "Star 1") << "the first key only shows where the focus is";
    // Three presses that do move, from star 1 to star 4; the press before them was spent on
    // showing the focus.
    key("right");
    key("right");
    key("right");
    EXPECT_EQ(focused(), "Star 4");
    key("return");
    EXPECT_EQ(rating()->rank, 4);
}

// The prompt waits for the consent screen and shows once it is answered.
TEST_F(Rating, NeverOverTheConsentScreen) {
    // Undoes the fixture's consent. It has to happen before the run, as program_start already
    // looks at this key.
    store().DeleteKey("GDPL");
    rule("7/0/0");
    EXPECT_TRUE(shown("/Consent"));
    EXPECT_FALSE(prompt());
    // Some frames more, to tell a prompt that waits for the answer from one that is merely late.
    run_frames(5);
    EXPECT_FALSE(prompt());
    object("/Consent/Card/Accept")->get_component<eng::Toggle>()->set_is_on(true);
    press("/Consent/Card/Continue");
    // The prompt does not open within the press itself; the next frame brings it.
    run_frames(1);
    EXPECT_TRUE(prompt());
}

}  // namespace
