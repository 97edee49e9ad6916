#pragma once
// The live-debris budget as the player chooses it: a few counts on an option list, stored.
#include <span>

namespace eng {
class Store;
}

namespace game {

// The counts the graphics page offers, fewest first; the default is 1000.
std::span<const int> debris_budget_choices();
// The option index of `budget`: the largest choice not above it (the first for less).
int debris_budget_choice(int budget);
// Reads the stored choice into `scenesettings::debris_budget`; a stored value that is not one of
// the choices keeps the default and is reported.
void load_debris_budget(eng::Store& st);
// Applies option `index` and stores it; an index out of range changes nothing.
void choose_debris_budget(eng::Store& st, int index);

}  // namespace game
