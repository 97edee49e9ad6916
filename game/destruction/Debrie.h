#pragma once
// One detail level's fragment sets: alternatives of equal detail, one chosen at random.
#include <vector>

#include "game/destruction/fragment_template.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

struct Debrie {
    std::vector<FragmentTemplate> debries;  // fragment-set templates; their direct children are the fragments

    static void describe(eng::Describe<Debrie>& d);
};

}  // namespace game
