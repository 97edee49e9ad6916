// Towers: hollow stone shafts with windows and battlements, square and round.
#include "tools/maps/packs.h"
#include "tools/maps/parts.h"

namespace {

// The front has a doorway, so its windows wait until row 6, while the other three faces begin at
// row 3. The top course, row 9, stays solid: the front gets one window and the others two, at rows
// 3 and 6.
MapPlan watchtower() {
    Builder b;
    square_tower(b, 0, 0, 0, 4, 10, true);
    b.centre();
    return {"watchtower", "Watchtower", "A slim watchtower of 4 m with a doorway and battlements.", b.blocks()};
}

MapPlan gate_tower() {
    // A wide arch runs through it from front to back.
    Builder b;
    const int side = 6, height = 12;
    auto face = [&](bool arch) {
        std::vector<Opening> o;
        // Columns are half metres: 8 of the 12 are open, which leaves 1 m of stone on either side.
        if (arch) o.push_back({2, 8, 0, 2, false});
        for (int r = 6; r < height - 1; r += 3) o.push_back({5, 2, r, 1, true});
        std::vector<std::string> rows = elevation(2 * side, height, o);
        // Rows are listed from the top down, so the battlements go in at the beginning.
        rows.insert(rows.begin(), battlements(2 * side));
        return rows;
    };
    b.wall(Along::X, 0, 0, 0, face(true));
    b.wall(Along::X, 0, 0, side - 1, face(true));
    // The side walls start at z = 1 and fill the 4 m between front and back; at the full 6 m they
    // would share volume with the corners.
    for (double x : {0.0, double(side - 1)}) {
        std::vector<Opening> o;
        for (int r = 3; r < height - 1; r += 3) o.push_back({3, 2, r, 1, true});
        std::vector<std::string> rows = elevation(2 * (side - 2), height, o);
        rows.insert(rows.begin(), battlements(2 * (side - 2)));
        b.wall(Along::Z, x, 0, 1, rows);
    }
    b.centre();
    return {"gate_tower", "Gate tower", "A square tower with a stepped arch through it.", b.blocks()};
}

MapPlan keep() {
    Builder b;
    square_tower(b, 0, 0, 0, 10, 14, true);
    b.centre();
    return {"keep", "Keep", "A broad hollow keep of 10 m, 15 m high.", b.blocks()};
}

MapPlan round_one() {
    Builder b;
    // Already built around the origin, so no centre call follows.
    round_tower(b, 0, 0, 0, 4.5, 12);
    return {"round_tower", "Round tower", "A round tower of 9 m across with arrow slits and battlements.", b.blocks()};
}

MapPlan twin_towers() {
    // Two towers and the wall between them with a gate; the wall's walk is two blocks thick.
    Builder b;
    square_tower(b, 0, 0, 0, 6, 12, true);
    square_tower(b, 14, 0, 0, 6, 12, true);
    const int length = 8, height = 8;
    std::vector<std::string> outer = elevation(2 * length, height, {{4, 8, 0, 3, false}});
    // Copied before the battlements go on, so the rear layer ends one row lower and leaves a walk
    // behind them.
    std::vector<std::string> inner = outer;
    outer.insert(outer.begin(), battlements(2 * length));
    b.wall(Along::X, 6, 0, 2, outer);
    b.wall(Along::X, 6, 0, 3, inner);
    b.centre();
    return {"twin_towers", "Twin towers", "Two towers joined by a battlemented wall with an arched gate.",
            b.blocks()};
}

}  // namespace

Pack towers_pack() {
    Pack p{"towers", "Towers", {}};
    p.maps.push_back(watchtower());
    p.maps.push_back(gate_tower());
    p.maps.push_back(keep());
    p.maps.push_back(round_one());
    p.maps.push_back(twin_towers());
    return p;
}
