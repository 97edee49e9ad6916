#pragma once
// One pack of the map catalogue: its maps in viewing order and a display name for each.
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace eng {
class Object;
template <class T>
class Describe;
}  // namespace eng

namespace game {

struct MapsPack {
    std::string packName;                  // shown on the pack's button
    std::vector<eng::Ref<eng::Object>> scene;  // map templates; an empty entry is loaded from `paths`
    std::vector<std::string> name;         // display name per map
    // Asset paths of maps loaded when first shown (a catalogue file fills these, not the level).
    std::vector<std::string> paths;

    int count() const { return static_cast<int>(scene.size()); }

    static void describe(eng::Describe<MapsPack>& d);
};

}  // namespace game
