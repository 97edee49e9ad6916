#pragma once
// Days played: whole days since the game first started on this machine.
#include <cstdint>

namespace eng {
class Store;
}

namespace game {

// Today as whole days since 1970-01-01, in UTC.
int64_t today_utc();

// Whole days from the first day of play, kept in the store under "FirstDay", to `today`. The
// first call stores `today` and gives 0. A clock set back before the first day gives 0 and keeps
// the first day; a stored value that cannot be a day of play (another type, or before 2020) is
// replaced by `today`, with a warning.
int days_played(eng::Store& store, int64_t today);

}  // namespace game
