#pragma once
// The welds of a built map, to compare maps welded in different ways.
#include <set>
#include <string>

namespace eng {
class Object;
}

namespace test {

struct Welds {
    std::multiset<std::string> pairs;  // "block > partner" per joint, the world as "ground"
    int off_rule = 0;                  // joints whose strength no first contact would give
};

// Every fixed joint on the map's blocks, each checked against the joining rules' strengths.
Welds welds_of(const eng::Object& map);
// The welds of `a` that `b` lacks, one a line ("" when there are none).
std::string only_in(const Welds& a, const Welds& b);

}  // namespace test
