#pragma once
// One pack of the weapon menu: a panel of weapon buttons and the weapons behind them.
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace eng {
class Object;
template <class T>
class Describe;
}  // namespace eng

namespace game {

struct GunPack {
    std::string packName;                     // shown as the pack's tab
    eng::Ref<eng::Object> pack;               // the pack's panel; child i is weapon i's button
    std::vector<eng::Ref<eng::Object>> wepPref;  // the pack's weapon templates
    std::vector<bool> shootable;              // per weapon: launched (true) or placed (false)

    static void describe(eng::Describe<GunPack>& d);
};

}  // namespace game
