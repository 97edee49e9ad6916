/*
 * Turns the blocks into boxes of whole ticks and holds each box against the ground, the build
 * radius and the other boxes, collecting messages in block order. Since the edges are integers,
 * resting is an exact comparison: a top at 20 carries a bottom at 20, not one at 21.
 */
#include "tools/maps/support_check.h"

#include <cmath>
#include <cstdint>

namespace {

struct Box {
    int x0, y0, z0, x1, y1, z1;
};

Box box_of(const Block& b) {
    const Extent e = extent(b);
    return {b.x, b.y, b.z, b.x + e.x, b.y + e.y, b.z + e.z};
}

// Strict comparisons, so boxes that merely meet at an edge share nothing: 0 to 20 and 20 to 40
// along x give false.
bool footprints_share_area(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1;
}

std::string describe(size_t i, const Block& b) {
    return "block " + std::to_string(i) + " (" + block_name(b.kind) + " at " + std::to_string(b.x) + ", " +
           std::to_string(b.y) + ", " + std::to_string(b.z) + " ticks)";
}

}  // namespace

std::vector<std::string> check_map(const std::vector<Block>& blocks) {
    std::vector<std::string> problems;
    std::vector<Box> boxes;
    boxes.reserve(blocks.size());
    for (const Block& b : blocks) boxes.push_back(box_of(b));
    const double limit = kBuildRadius * kTicksPerMetre;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        if (a.y0 < 0) problems.push_back(describe(i, blocks[i]) + " reaches below the ground");
        // The farther side counts on each axis, so the distance tested is that of the farthest
        // corner: x from -60 to 40 gives 60.
        const double far_x = std::max(std::abs(double(a.x0)), std::abs(double(a.x1)));
        const double far_z = std::max(std::abs(double(a.z0)), std::abs(double(a.z1)));
        if (std::hypot(far_x, far_z) > limit) problems.push_back(describe(i, blocks[i]) + " lies outside the flat area");
        bool rests = a.y0 == 0;
        for (size_t j = 0; j < boxes.size() && !rests; ++j)
            rests = j != i && boxes[j].y1 == a.y0 && footprints_share_area(a, boxes[j]);
        if (!rests) problems.push_back(describe(i, blocks[i]) + " rests on nothing");
        // Starting at i + 1 names an overlapping pair once.
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            if (footprints_share_area(a, b) && a.y0 < b.y1 && b.y0 < a.y1)
                problems.push_back(describe(i, blocks[i]) + " overlaps " + describe(j, blocks[j]));
        }
    }
    return problems;
}
