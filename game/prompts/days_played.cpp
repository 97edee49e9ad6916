/*
 * Turns the system clock into a day number and measures it against a first day kept in the store.
 * days_played checks the stored entry before using it, and both the stored day and the result are
 * clamped to fit a non-negative int.
 */
#include "game/prompts/days_played.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>

#include "engine/core/log.h"
#include "engine/services/store.h"

namespace game {

namespace {
constexpr const char* kFirstDay = "FirstDay";
// 2020-01-01: the game did not run before, so an earlier first day is a damaged value.
constexpr int64_t kEarliestDay = 18262;
}  // namespace

int64_t today_utc() {
    const auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return now.time_since_epoch().count();
}

int days_played(eng::Store& store, int64_t today) {
    const std::optional<eng::StoreEntry> e = store.find(kFirstDay);
    // The type is tested before the number is read, so an entry of another type counts as
    // unusable.
    const bool usable = e && e->type == eng::StoreEntry::StoreType::Int && store.GetInt(kFirstDay) >= kEarliestDay;
    if (!usable) {
        // A missing entry is the normal first run and gives no warning.
        if (e) eng::log_warning("The first day of play was unreadable (" + eng::quoted(e->value_text, 40) +
                                "); days played count from today");
        store.SetInt(kFirstDay, static_cast<int>(std::clamp<int64_t>(today, 0, INT_MAX)));
        return 0;
    }
    const int64_t days = today - store.GetInt(kFirstDay);
    // First day 20000 and today 20003 give 3; today 19990 gives -10, clamped to 0.
    return static_cast<int>(std::clamp<int64_t>(days, 0, INT_MAX));
}

}  // namespace game
