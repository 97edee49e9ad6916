#include "game/settings/debris_budget.h"

#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/services/store.h"
#include "game/settings/scenesettings.h"

namespace game {

namespace {

// A fine detail-5 block is about 40 pieces; on one core some 500 awake pieces fill a frame, so
// the largest choice is for fast machines and the smallest for slow ones.
constexpr std::array<int, 5> kChoices = {250, 500, 1000, 2000, 3000};
constexpr int kDefault = 1000;
constexpr const char* kKey = "DebrisBudget";

bool is_choice(int budget) {
    for (int c : kChoices)
        if (c == budget) return true;
    return false;
}

}  // namespace

std::span<const int> debris_budget_choices() { return kChoices; }

int debris_budget_choice(int budget) {
    int index = 0;
    for (size_t i = 0; i < kChoices.size(); ++i)
        if (kChoices[i] <= budget) index = static_cast<int>(i);
    return index;
}

void load_debris_budget(eng::Store& st) {
    scenesettings::debris_budget = kDefault;
    if (!st.HasKey(kKey)) return;
    const int stored = st.GetInt(kKey, kDefault);
    if (is_choice(stored)) {
        scenesettings::debris_budget = stored;
        return;
    }
    eng::log_warning("stored " + std::string(kKey) + " " + std::to_string(stored) +
                     " is not one of the offered counts; using " + std::to_string(kDefault));
}

void choose_debris_budget(eng::Store& st, int index) {
    if (index < 0 || index >= static_cast<int>(kChoices.size())) return;
    scenesettings::debris_budget = kChoices[static_cast<size_t>(index)];
    st.SetInt(kKey, scenesettings::debris_budget);
}

}  // namespace game
