// Houses: stone walls with doors and glass windows, floors of planks on beams over inner walls,
// stepped roofs or flat ones behind battlements.
#include "tools/maps/packs.h"
#include "tools/maps/parts.h"

namespace {

MapPlan one_house(const char* id, const char* name, const char* comment, const HouseShape& shape) {
    Builder b;
    house(b, 0, 0, 0, shape);
    b.centre();
    return {id, name, comment, b.blocks()};
}

MapPlan terrace() {
    // Three houses wall to wall, each with its own walls so every floor rests on its own.
    Builder b;
    for (int i = 0; i < 3; ++i) house(b, i * 8, 0, 0, {8, 8, 2, true});
    b.centre();
    return {"terrace", "Terrace", "Three two-storey houses in a row under stepped roofs.", b.blocks()};
}

}  // namespace

Pack houses_pack() {
    Pack p{"houses", "Houses", {}};
    p.maps.push_back(one_house("cottage", "Cottage", "A one-room cottage with a stepped roof.", {8, 4, 1, true}));
    p.maps.push_back(one_house("farmhouse", "Farmhouse",
                               "A long one-storey farmhouse: an inner wall with doorways carries its floor.",
                               {12, 8, 1, true}));
    p.maps.push_back(one_house("town_house", "Town house", "A two-storey town house with a stepped roof.",
                               {8, 8, 2, true}));
    p.maps.push_back(terrace());
    p.maps.push_back(one_house("manor", "Manor", "A broad two-storey manor with battlements round its flat roof.",
                               {16, 12, 2, false}));
    return p;
}
