#include "tools/maps/parts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Windows one metre wide in row `row`, in pairs two metres apart either side of the middle of
// a wall of `columns`, at least `margin` columns from its ends; the middle is left for a door.
// Without glass they are open.
void add_windows(std::vector<Opening>& out, int columns, int row, int margin, bool door, bool glass) {
    const int middle = columns / 2 - 1;
    for (int j = door ? 1 : 0;; ++j) {
        const int left = middle - 4 * j, right = middle + 4 * j;
        if (left < margin || right + 2 > columns - margin) break;
        out.push_back({left, 2, row, 1, glass});
        if (j > 0) out.push_back({right, 2, row, 1, glass});
    }
}

}  // namespace

double house(Builder& b, double x, double y, double z, const HouseShape& s) {
    const int w = s.width, d = s.depth;
    for (int storey = 0; storey < s.storeys; ++storey) {
        const bool ground = storey == 0;
        std::vector<Opening> front, back, side, inner;
        const int door = w - 1;  // a 1 m door in the middle of the front
        if (ground) front.push_back({door, 2, 0, 2, false});
        // Upper storeys stand on floors that give a little; a pane there would be pinched out of
        // its frame, so their windows are left open.
        add_windows(front, 2 * w, 1, 3, ground, ground);
        add_windows(back, 2 * w, 1, 3, false, ground);
        add_windows(side, 2 * (d - 2), 1, 1, false, ground);
        for (int c = 2; c + 2 <= 2 * (w - 2) - 2; c += 10) inner.push_back({c, 2, 0, 2, false});
        b.wall(Along::X, x, y, z, elevation(2 * w, 3, front));
        b.wall(Along::X, x, y, z + d - 1, elevation(2 * w, 3, back));
        b.wall(Along::Z, x, y, z + 1, elevation(2 * (d - 2), 3, side));
        b.wall(Along::Z, x + w - 1, y, z + 1, elevation(2 * (d - 2), 3, side));
        for (int k = 4; k < d; k += 4) b.wall(Along::X, x + 1, y, z + k - 0.5, elevation(2 * (w - 2), 3, inner));
        y = b.floor(x, y + 3, z, w, d);
    }
    if (s.gabled) {
        b.stepped_roof(x, y, z, w, d);
        return y + 0.5 * d;
    }
    battlemented_roof(b, x, y, z, w, d);
    return y + 1;
}

void battlemented_roof(Builder& b, double x, double y, double z, int width, int depth) {
    const std::vector<std::string> front = {battlements(2 * width)}, side = {battlements(2 * (depth - 2))};
    b.wall(Along::X, x, y, z, front);
    b.wall(Along::X, x, y, z + depth - 1, front);
    b.wall(Along::Z, x, y, z + 1, side);
    b.wall(Along::Z, x + width - 1, y, z + 1, side);
}

void square_tower(Builder& b, double x, double y, double z, int side, int height, bool door, int first_window) {
    auto face = [&](int columns, bool with_door) {
        std::vector<Opening> o;
        const int mid = columns / 2 - 1;
        if (with_door) o.push_back({mid - 1, 4, 0, 2, false});
        // Above a doorway the first window waits until its arch has closed.
        for (int r = std::max(first_window, with_door ? 6 : 3); r < height - 1; r += 3) o.push_back({mid, 2, r, 1, true});
        std::vector<std::string> rows = elevation(columns, height, o);
        rows.insert(rows.begin(), battlements(columns));
        return rows;
    };
    b.wall(Along::X, x, y, z, face(2 * side, door));
    b.wall(Along::X, x, y, z + side - 1, face(2 * side, false));
    b.wall(Along::Z, x, y, z + 1, face(2 * (side - 2), false));
    b.wall(Along::Z, x + side - 1, y, z + 1, face(2 * (side - 2), false));
}

void round_tower(Builder& b, double cx, double y, double cz, double radius, int height) {
    const int reach = int(std::ceil(radius));
    for (int i = -reach; i < reach; ++i)
        for (int k = -reach; k < reach; ++k) {
            const double px = i + 0.5, pz = k + 0.5;
            const double r = std::hypot(px, pz);
            if (r >= radius || r < radius - 1.6) continue;
            const bool across_x = std::abs(px) > std::abs(pz);
            // Slits facing the four quarters, where the ring runs straight enough for a pane.
            const bool slit = (i == 0 || i == -1 || k == 0 || k == -1) && ((i == 0 || i == -1) != (k == 0 || k == -1));
            for (int level = 0; level < height; ++level) {
                const double ly = y + level;
                if (slit && level % 4 == 2) {
                    if (across_x) b.pane(cx + i + 0.45, ly, cz + k, Along::Z);
                    else b.pane(cx + i, ly, cz + k + 0.45, Along::X);
                } else {
                    b.cube(cx + i, ly, cz + k);
                }
            }
            if ((i + k) % 2 == 0) b.cube(cx + i, y + height, cz + k);
        }
}
