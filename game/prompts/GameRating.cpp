/*
 * Decides whether to ask for a rating and carries the answer through. Awake counts the program
 * start and hides the panel; Start and LateUpdate then wait for consent and remote values before
 * RateTheGame checks the stored answer, the network and the remote rule. SetRating only changes
 * what the panel shows, while ApplyRating and NeverRate store an answer under "Rated", which stops
 * later prompts. Closing stores nothing, so the prompt can return.
 */
#include "game/prompts/GameRating.h"

#include <climits>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/json_asset.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/remote_config.h"
#include "engine/services/store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "game/prompts/GDPL.h"
#include "game/prompts/days_played.h"
#include "game/prompts/rating_rule.h"
#include "game/ui/show.h"
#include "game/ui/store_page.h"

namespace game {

namespace {

constexpr const char* kRated = "Rated";
constexpr const char* kShowed = "Showed";
constexpr const char* kStarts = "SessionNum";

// The first `limit` characters of UTF-8 `text`, never cut inside a character.
std::string first_characters(const std::string& text, int limit) {
    int chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // The cut waits for the lead byte after the limit: "aéb" with limit 2 stops at b, byte 3,
        // and keeps both bytes of é.
        if (chars == limit) return text.substr(0, i);
        ++chars;
    }
    return text;
}

}  // namespace

void GameRating::describe(eng::Describe<GameRating>& d) {
    RUBBLE_FIELD(d, storePage);
    RUBBLE_FIELD(d, rateObj);
    RUBBLE_FIELD(d, textTab);
    RUBBLE_FIELD(d, applyBut);
    RUBBLE_FIELD(d, prize);
    RUBBLE_FIELD(d, prizeD);
    RUBBLE_FIELD(d, stars);
    RUBBLE_FIELD(d, colors);
    RUBBLE_FIELD(d, defC);
    RUBBLE_FIELD(d, revTxt);
    RUBBLE_FIELD(d, rank);
    RUBBLE_FIELD(d, focusOnOpen);
    RUBBLE_METHOD(d, RateTheGame);
    RUBBLE_METHOD(d, SetRating);
    RUBBLE_METHOD(d, ApplyRating);
    RUBBLE_METHOD(d, NeverRate);
    RUBBLE_METHOD(d, close);
}

void GameRating::program_start() {
    counted_this_run_ = false;
    // Called for its side effect of storing the first day; the count itself is not needed here.
    days_played(eng::engine().store(), today_utc());
}

void GameRating::Awake() {
    eng::Store& st = eng::engine().store();
    // Counted before anything is checked, and once a run: coming back to the menu from a level is
    // not a new start.
    if (!counted_this_run_) {
        counted_this_run_ = true;
        const int starts = st.GetInt(kStarts, 0);
        // The count stays at INT_MAX, since adding one more would overflow a signed int.
        st.SetInt(kStarts, starts < INT_MAX ? starts + 1 : starts);
    }
    if (storePage.empty()) {
        try {
            storePage = store_page_address(eng::read_json_asset("build.json"));
        } catch (const std::exception& e) {
            // A build file that cannot be read costs only the link: the prompt still works, and
            // ApplyRating checks for an empty address.
            eng::log_warning(std::string("The store page address could not be read: ") + e.what());
        }
    }
    show(rateObj, false);
}

void GameRating::Start() {
    // If consent or the remote values are still missing, the flag stays set and LateUpdate tries
    // again each frame.
    waiting_ = true;
    check_when_ready();
}

void GameRating::LateUpdate() {
    if (waiting_) check_when_ready();
    if (!shown(rateObj) || !eng::engine().input().cancel_down()) return;
    // An Escape that ended the comment's edit is spent.
    if (eng::EventSystem::of(object()->scene()).cancel_used()) return;
    close();
}

void GameRating::check_when_ready() {
    // Never over the consent screen; and the rule is read once the remote values are in.
    if (!GDPL::compleated || !eng::engine().remote_config().completed()) return;
    // Cleared before the attempt, so a refusal by the network check or the rule is not retried
    // every frame.
    waiting_ = false;
    RateTheGame();
}

void GameRating::RateTheGame() {
    eng::Engine& e = eng::engine();
    eng::Store& st = e.store();
    if (st.HasKey(kRated)) {
        Rated();
        return;
    }
    if (!e.reachability().reachable()) return;
    const std::string rule = e.remote_config().GetString("RateGame", "");
    if (!rating_rule_allows(rule, st.GetInt(kStarts, 0), days_played(st, today_utc()))) return;
    // Only the presence of this key matters: it marks that the prompt has been shown before, so
    // prizeD appears once.
    if (!st.HasKey(kShowed)) {
        st.SetString(kShowed, "");
        show(prizeD, true);
    } else {
        show(prizeD, false);
    }
    if (!stars.empty() && stars[0]) defC = stars[0]->color;
    // Each opening starts unrated, with the apply button hidden until SetRating is called.
    rank = 0;
    show(textTab, false);
    show(applyBut, false);
    show(rateObj, true);
    show(prize, true);
    if (eng::Object* f = focusOnOpen.get()) eng::EventSystem::of(object()->scene()).select(f);
}

void GameRating::Rated() { show(prize, true); }

void GameRating::SetRating(int rate) {
    if (rate < 1 || rate > 5) return;
    rank = rate;
    const size_t lit = static_cast<size_t>(rate);
    // Rating 4 takes colors[3] and lights stars 0 to 3, while the fifth returns to defC. If colors
    // has fewer than four entries, defC is used for them all.
    const eng::vec4 on = lit <= colors.size() ? colors[lit - 1] : defC;
    for (size_t i = 0; i < stars.size(); ++i)
        if (eng::Icon* s = stars[i].get()) s->color = i < lit ? on : defC;
    // Evaluated on every choice, so moving from 3 to 4 stars hides the comment area again.
    show(textTab, rank <= 3);
    show(applyBut, true);
}

void GameRating::ApplyRating() {
    // Rank is also a described field, so its range is checked again before it is stored.
    if (rank < 1 || rank > 5) return;
    eng::Engine& e = eng::engine();
    show(prize, true);
    // Stored before the store page or the comment is dealt with, so the answer counts whatever
    // follows.
    e.store().SetInt(kRated, rank);
    show(rateObj, false);
    if (rank > 3) {
        if (storePage.empty()) eng::log_warning("The build names no https store page");
        else open_store_page(storePage);
        return;
    }
    // The comment goes as event data only, cut to its limit whatever put it in the field.
    const std::string comment = revTxt ? first_characters(revTxt->text(), kCommentLimit) : std::string();
    // The rating is the parameter's name and the comment its value, as in "2" with the player's
    // text.
    e.analytics().event("Review", {{std::to_string(rank), comment}});
}

void GameRating::NeverRate() {
    // Any value under this key blocks the prompt; -1 keeps a refusal distinct from ratings 1 to 5.
    show(prize, true);
    eng::engine().store().SetInt(kRated, -1);
    show(rateObj, false);
}

void GameRating::close() { show(rateObj, false); }

}  // namespace game
