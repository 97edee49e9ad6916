// Walls and bridges: enclosures, a wooden footbridge on piers, arched stone bridges and a
// city wall with its gate.
#include "tools/maps/packs.h"
#include "tools/maps/parts.h"

namespace {

MapPlan garden_wall() {
    Builder b;
    const int w = 14, d = 10, h = 3;
    // Columns are half metres: the gate takes columns 12 to 15 of 28, the middle 2 m of the front.
    b.wall(Along::X, 0, 0, 0, elevation(2 * w, h, {{w - 2, 4, 0, 1, false}}));
    b.wall(Along::X, 0, 0, d - 1, elevation(2 * w, h, {}));
    for (double x : {0.0, double(w - 1)}) b.wall(Along::Z, x, 0, 1, elevation(2 * (d - 2), h, {}));
    b.centre();
    return {"garden_wall", "Garden wall", "A walled garden with an arched gate.", b.blocks()};
}

MapPlan footbridge() {
    // Piers every 2 m; each beam rests on half of two piers, the planks run across the beams.
    Builder b;
    const int spans = 10, height = 3;
    for (int k = 0; k <= spans; ++k)
        for (int level = 0; level < height; ++level)
            for (int z = 0; z < 2; ++z) b.cube(2 * k, level, z);
    // Beams lie end to end, from the middle of one pier to the middle of the next: the first runs
    // from 0.5 to 2.5, the last from 18.5 to 20.5.
    for (int k = 0; k < spans; ++k)
        for (double z : {0.25, 1.25}) b.beam(2 * k + 0.5, height, z, Along::X);
    // Four planks to a span, 40 in all, starting at 0.5, 1.0 and so on to 20.0, which matches the
    // run of the beams below.
    for (int i = 0; i < 4 * spans; ++i) b.plank(0.5 + 0.5 * i, height + 0.5, 0, Along::Z);
    b.centre();
    return {"footbridge", "Footbridge", "A plank footbridge on beams over stone piers.", b.blocks()};
}

MapPlan arch_bridge() {
    // Four layers deep; the outer two carry a parapet.
    Builder b;
    const int length = 26, height = 5;
    // In columns: 4 of stone, then arches of 8 with 10 of stone between them, then 4 again, 52 in
    // all. The four layers share these openings, so the passages go right through.
    const std::vector<Opening> arches = {{4, 8, 0, 1, false}, {22, 8, 0, 1, false}, {40, 8, 0, 1, false}};
    std::vector<std::string> inner = elevation(2 * length, height, arches);
    std::vector<std::string> outer = inner;
    outer.insert(outer.begin(), std::string(size_t(2 * length), '#'));
    b.wall(Along::X, 0, 0, 0, outer);
    b.wall(Along::X, 0, 0, 1, inner);
    b.wall(Along::X, 0, 0, 2, inner);
    b.wall(Along::X, 0, 0, 3, outer);
    b.centre();
    return {"arch_bridge", "Arch bridge", "A stone bridge of three stepped arches with parapets.", b.blocks()};
}

MapPlan aqueduct() {
    // Two tiers of arches, the upper one lighter.
    Builder b;
    const int length = 32;
    std::vector<Opening> lower, upper;
    // Starts at columns 2, 10 and so on to 50, seven arches; one at 58 would end at 64, past the
    // limit of 62.
    for (int c = 2; c + 6 <= 2 * length - 2; c += 8) lower.push_back({c, 6, 0, 3, false});
    for (int c = 1; c + 2 <= 2 * length - 1; c += 4) upper.push_back({c, 2, 6, 1, false});
    std::vector<std::string> rows = elevation(2 * length, 8, lower);
    std::vector<std::string> tiers = elevation(2 * length, 8, upper);
    // A cell ends up open if either tier leaves it open. Both grids must keep the same size, 64
    // columns by 8 rows, because tiers is read with the indices of rows.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (tiers[r][c] == ' ') rows[r][c] = ' ';
    b.wall(Along::X, 0, 0, 0, rows);
    b.wall(Along::X, 0, 0, 1, rows);
    b.centre();
    return {"aqueduct", "Aqueduct", "Two tiers of stepped arches, 32 m long.", b.blocks()};
}

MapPlan city_wall() {
    // Two blocks thick with battlements on the outer face; a gate between two towers.
    Builder b;
    const int part = 14, height = 6;
    std::vector<std::string> outer = elevation(2 * part, height, {});
    std::vector<std::string> inner = outer;
    outer.insert(outer.begin(), battlements(2 * part));
    // Along x: wall to 14, tower to 20, gate to 24, tower to 30, wall to 44. The offsets 6, 10 and
    // 16 are sums of tower and gate widths, so a new width must be carried through them.
    for (double x : {0.0, double(part + 16)}) {
        b.wall(Along::X, x, 0, 0, outer);
        b.wall(Along::X, x, 0, 1, inner);
    }
    // Starting at z = -2, the 6 m towers stand out 2 m on both sides of the 2 m thick wall.
    square_tower(b, part, 0, -2, 6, 9, false);
    square_tower(b, part + 10, 0, -2, 6, 9, false);
    std::vector<std::string> gate = elevation(8, height, {{2, 4, 0, 3, false}});
    gate.insert(gate.begin(), battlements(8));
    b.wall(Along::X, part + 6, 0, 0, gate);
    b.wall(Along::X, part + 6, 0, 1, gate);
    b.centre();
    return {"city_wall", "City wall", "A battlemented city wall with a gate between two towers.", b.blocks()};
}

}  // namespace

Pack walls_and_bridges_pack() {
    Pack p{"walls_bridges", "Walls and bridges", {}};
    p.maps.push_back(garden_wall());
    p.maps.push_back(footbridge());
    p.maps.push_back(arch_bridge());
    p.maps.push_back(aqueduct());
    p.maps.push_back(city_wall());
    return p;
}
