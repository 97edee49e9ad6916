// Landmarks: a castle, a stadium, a tall tower, a stepped pyramid with a shrine, a great hall.
#include <algorithm>
#include <cmath>

#include "tools/maps/packs.h"
#include "tools/maps/parts.h"

namespace {

MapPlan castle() {
    // Curtain walls two blocks thick between four corner towers, a gate, a keep in the middle.
    Builder b;
    const int size = 30, tower = 6, height = 6;
    const int run = size - 2 * tower;
    for (double x : {0.0, double(size - tower)})
        for (double z : {0.0, double(size - tower)}) square_tower(b, x, 0, z, tower, 10, false);
    auto curtain = [&](bool gate, bool outer) {
        std::vector<Opening> o;
        if (gate) o.push_back({run - 4, 8, 0, 2, false});
        std::vector<std::string> rows = elevation(2 * run, height, o);
        if (outer) rows.insert(rows.begin(), battlements(2 * run));
        return rows;
    };
    b.wall(Along::X, tower, 0, 2, curtain(true, true));
    b.wall(Along::X, tower, 0, 3, curtain(true, false));
    b.wall(Along::X, tower, 0, size - 3, curtain(false, true));
    b.wall(Along::X, tower, 0, size - 4, curtain(false, false));
    b.wall(Along::Z, 2, 0, tower, curtain(false, true));
    b.wall(Along::Z, 3, 0, tower, curtain(false, false));
    b.wall(Along::Z, size - 3, 0, tower, curtain(false, true));
    b.wall(Along::Z, size - 4, 0, tower, curtain(false, false));
    square_tower(b, 11, 0, 11, 8, 12, true);
    b.centre();
    return {"castle", "Castle", "A castle: battlemented curtain walls, four corner towers, a gate and a keep.",
            b.blocks()};
}

MapPlan stadium() {
    // Six rows of stepped stands round a 36 x 20 m field, a crowned wall behind them, and an
    // entrance cut through the middle of each long side.
    Builder b;
    const int half_x = 18, half_z = 10, rows = 6, wall = 4;
    const int reach_x = half_x + rows + 1, reach_z = half_z + rows + 1;
    for (int i = -reach_x; i < reach_x; ++i)
        for (int k = -reach_z; k < reach_z; ++k) {
            const double cx = std::abs(i + 0.5), cz = std::abs(k + 0.5);
            const int rx = cx > half_x ? int(cx - half_x) : -1;
            const int rz = cz > half_z ? int(cz - half_z) : -1;
            const int r = std::max(rx, rz);
            if (r < 0) continue;
            if (cx < 1.5 && rz >= 0) continue;
            if (r == rows) {
                for (int level = 0; level < wall; ++level) b.cube(i, level, k);
                if ((i + k) % 2 == 0) b.cube(i, wall, k);
                continue;
            }
            const int halves = r + 1;
            for (int level = 0; level < halves / 2; ++level) b.cube(i, level, k);
            if (halves % 2 == 1) b.half(i, halves / 2, k);
        }
    return {"stadium", "Stadium", "A stadium: stepped stands of six rows round a field, with a crowned back wall.",
            b.blocks()};
}

MapPlan tall_tower() {
    Builder b;
    square_tower(b, 0, 0, 0, 8, 17, true);
    b.centre();
    return {"tall_tower", "Tall tower", "A hollow stone tower 29 m high with windows all the way up.", b.blocks()};
}

MapPlan pyramid() {
    // Seven solid steps, and on the top one a small shrine with a stepped roof.
    Builder b;
    const int base = 20, steps = 7;
    for (int k = 0; k < steps; ++k) {
        const int side = base - 2 * k;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) b.cube(k + i, k, k + j);
    }
    house(b, steps - 1, steps, steps - 1, {8, 8, 1, true});
    b.centre();
    return {"pyramid", "Stepped pyramid", "A stepped pyramid of solid stone with a shrine on top.", b.blocks()};
}

MapPlan great_hall() {
    // A tall hall with long glass windows, an arcade inside carrying the roof, two towers in front.
    Builder b;
    const int w = 24, d = 8, h = 6;
    std::vector<Opening> front = {{w - 2, 4, 0, 3, false}}, back, side = {{4, 2, 1, 1, true}, {4, 2, 3, 1, false}}, arcade;
    // Glass below; open windows high up, between the lower ones, where a pane would stand on a
    // course bridging the one below.
    for (int c = 4; c + 2 <= 2 * w - 4; c += 6) {
        if (c + 2 < w - 3 || c > w + 3) front.push_back({c, 2, 1, 1, true});
        back.push_back({c, 2, 1, 1, true});
        if (c + 5 <= 2 * w - 4) back.push_back({c + 3, 2, 3, 1, false});
    }
    for (int c = 2; c + 4 <= 2 * (w - 2) - 2; c += 8) arcade.push_back({c, 4, 0, 3, false});
    b.wall(Along::X, 0, 0, 0, elevation(2 * w, h, front));
    b.wall(Along::X, 0, 0, d - 1, elevation(2 * w, h, back));
    b.wall(Along::Z, 0, 0, 1, elevation(2 * (d - 2), h, side));
    b.wall(Along::Z, w - 1, 0, 1, elevation(2 * (d - 2), h, side));
    b.wall(Along::X, 1, 0, d / 2 - 0.5, elevation(2 * (w - 2), h, arcade));
    const double top = b.floor(0, h, 0, w, d);
    // A flat roof behind battlements: a hipped one this long loads the walls past their welds.
    battlemented_roof(b, 0, top, 0, w, d);
    // The towers stand a metre clear of the hall: they settle more than its walls do.
    square_tower(b, 0, 0, -7, 6, 12, true);
    square_tower(b, w - 6, 0, -7, 6, 12, true);
    b.centre();
    return {"great_hall", "Great hall", "A great hall with tall windows, an inner arcade and two towers in front.",
            b.blocks()};
}

}  // namespace

Pack landmarks_pack() {
    Pack p{"landmarks", "Landmarks", {}};
    p.maps.push_back(castle());
    p.maps.push_back(stadium());
    p.maps.push_back(tall_tower());
    p.maps.push_back(pyramid());
    p.maps.push_back(great_hall());
    return p;
}
