#include "tools/maps/builder.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int ticks(double metres) { return int(std::lround(metres * kTicksPerMetre)); }

// Only stone carries the course above: a pane is held in its frame, never loaded from above.
bool carries(char c) { return c == '#'; }

// A run of stone in a row laid as pieces: 2 columns a cube, 1 column a standing half.
struct Piece {
    int at, width;
};

// Lays the run [from, from + count) with as many cubes as can be had while every piece rests
// on stone in the row below (the bottom row rests on whatever is under the wall). When no
// laying rests wholly, cubes from the start; the map's check then reports it.
std::vector<Piece> lay(int from, int count, const std::string* below) {
    auto rests = [&](int at, int width) {
        if (!below) return true;
        for (int c = at; c < at + width; ++c)
            if (c < int(below->size()) && carries((*below)[size_t(c)])) return true;
        return false;
    };
    // can[i]: the columns from i to the end can be laid.
    std::vector<char> can(size_t(count + 1), 0);
    can[size_t(count)] = 1;
    for (int i = count - 1; i >= 0; --i)
        can[size_t(i)] = (rests(from + i, 1) && can[size_t(i + 1)]) ||
                         (i + 2 <= count && rests(from + i, 2) && can[size_t(i + 2)]);
    std::vector<Piece> out;
    for (int i = 0; i < count;) {
        const bool cube = i + 2 <= count && (!can[0] || (rests(from + i, 2) && can[size_t(i + 2)]));
        out.push_back({from + i, cube ? 2 : 1});
        i += cube ? 2 : 1;
    }
    return out;
}

}  // namespace

void Builder::add(Kind kind, Turn turn, double x, double y, double z) {
    blocks_.push_back({kind, turn, ticks(x), ticks(y), ticks(z)});
}

void Builder::cube(double x, double y, double z) { add(Kind::StoneCube, Turn::None, x, y, z); }
void Builder::half(double x, double y, double z) { add(Kind::StoneHalf, Turn::None, x, y, z); }
void Builder::standing_half(double x, double y, double z, Along along) {
    add(Kind::StoneHalf, along == Along::X ? Turn::AboutZ : Turn::AboutX, x, y, z);
}
void Builder::plank(double x, double y, double z, Along along) {
    add(Kind::WoodPlank, along == Along::X ? Turn::None : Turn::AboutY, x, y, z);
}
void Builder::beam(double x, double y, double z, Along along) {
    add(Kind::WoodBeam, along == Along::X ? Turn::None : Turn::AboutY, x, y, z);
}
void Builder::pane(double x, double y, double z, Along along) {
    add(Kind::GlassPane, along == Along::X ? Turn::None : Turn::AboutY, x, y, z);
}

void Builder::wall(Along along, double x, double y, double z, const std::vector<std::string>& rows) {
    const int height = int(rows.size());
    for (int r = 0; r < height; ++r) {
        const std::string& row = rows[size_t(height - 1 - r)];
        const std::string* below = r > 0 ? &rows[size_t(height - r)] : nullptr;
        const double level = y + r;
        // Along the wall, column c starts at c / 2 metres.
        auto place = [&](Kind kind, int column, int width) {
            const double s = column * 0.5;
            if (kind == Kind::GlassPane) {
                if (along == Along::X) pane(x + s, level, z + 0.45, along);
                else pane(x + 0.45, level, z + s, along);
            } else if (width == 2) {
                if (along == Along::X) cube(x + s, level, z);
                else cube(x, level, z + s);
            } else {
                if (along == Along::X) standing_half(x + s, level, z, along);
                else standing_half(x, level, z + s, along);
            }
        };
        const int n = int(row.size());
        for (int c = 0; c < n;) {
            if (row[size_t(c)] == 'w') {
                place(Kind::GlassPane, c, 2);
                c += 2;
                continue;
            }
            if (row[size_t(c)] != '#') {
                ++c;
                continue;
            }
            int e = c;
            while (e < n && row[size_t(e)] == '#') ++e;
            const int count = e - c;
            const std::vector<Piece> pieces = lay(c, count, below);
            for (const Piece& p : pieces) place(Kind::StoneCube, p.at, p.width);
            c = e;
        }
    }
}

double Builder::floor(double x, double y, double z, int width, int depth) {
    for (int i = 0; i < width; ++i)
        for (int k = 0; k < depth; k += 2) beam(x + i + 0.25, y, z + k, Along::Z);
    for (int k = 0; k < depth * 2; ++k)
        for (int i = 0; i < width; i += 2) plank(x + i, y + 0.5, z + k * 0.5, Along::X);
    return y + 0.7;
}

void Builder::stepped_roof(double x, double y, double z, int width, int depth) {
    // Each course of half blocks lies wholly on the one below, a metre in from its edges: the
    // roof's weight goes straight down, it needs no welds to hold its shape.
    for (int k = 0; 2 * k < width && 2 * k < depth; ++k)
        for (int i = k; i < width - k; ++i)
            for (int j = k; j < depth - k; ++j) half(x + i, y + 0.5 * k, z + j);
}

void Builder::centre() {
    int x0 = INT_MAX, x1 = INT_MIN, z0 = INT_MAX, z1 = INT_MIN;
    for (const Block& b : blocks_) {
        const Extent e = extent(b);
        x0 = std::min(x0, b.x);
        x1 = std::max(x1, b.x + e.x);
        z0 = std::min(z0, b.z);
        z1 = std::max(z1, b.z + e.z);
    }
    // Kept on the half-metre grid so the blocks stay where the parts expect them.
    const int dx = (x0 + x1) / 2 / 10 * 10, dz = (z0 + z1) / 2 / 10 * 10;
    for (Block& b : blocks_) {
        b.x -= dx;
        b.z -= dz;
    }
}

std::vector<std::string> elevation(int columns, int height, const std::vector<Opening>& openings) {
    std::vector<std::string> rows(size_t(height), std::string(size_t(columns), '#'));
    auto set = [&](int row, int column, char c) {
        if (row >= 0 && row < height && column >= 0 && column < columns)
            rows[size_t(height - 1 - row)][size_t(column)] = c;
    };
    for (const Opening& o : openings) {
        for (int r = o.bottom; r < o.bottom + o.height; ++r)
            for (int c = o.at; c < o.at + o.width; ++c) set(r, c, o.glass ? 'w' : ' ');
        if (o.glass) continue;
        for (int k = 1; o.width - 2 * k > 0; ++k)
            for (int c = o.at + k; c < o.at + o.width - k; ++c) set(o.bottom + o.height - 1 + k, c, ' ');
    }
    return rows;
}

std::string battlements(int columns) {
    std::string row(size_t(columns), ' ');
    for (int c = 0; c < columns; ++c)
        if ((c / 2) % 2 == 0 || c >= columns - 2) row[size_t(c)] = '#';
    return row;
}
