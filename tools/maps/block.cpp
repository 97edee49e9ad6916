/*
 * Describes the block kinds and their turns: box size in ticks, template path, display name and
 * Euler angles. The switches in extent and rotation_angles must agree on each turn, because
 * map_template takes the centre from one and the rotation from the other.
 */
#include "tools/maps/block.h"

#include <utility>

Extent template_size(Kind kind) {
    switch (kind) {
        case Kind::StoneCube: return {20, 20, 20};
        case Kind::StoneHalf: return {20, 10, 20};
        case Kind::WoodPlank: return {40, 4, 10};
        case Kind::WoodBeam: return {40, 10, 10};
        case Kind::GlassPane: return {20, 20, 2};
    }
    return {0, 0, 0};
}

Extent extent(const Block& b) {
    Extent e = template_size(b.kind);
    // A quarter turn swaps the two extents across its axis and keeps the one along it: a plank of
    // 40 x 4 x 10 turned about y becomes 10 x 4 x 40.
    switch (b.turn) {
        case Turn::None: break;
        case Turn::AboutY: std::swap(e.x, e.z); break;
        case Turn::AboutZ: std::swap(e.x, e.y); break;
        case Turn::AboutX: std::swap(e.y, e.z); break;
    }
    return e;
}

namespace {
struct KindInfo {
    Kind kind;
    const char* path;
    const char* name;
};
// Rows follow the order of Kind, because template_path and block_name use the enum value as the
// index.
constexpr KindInfo kKinds[] = {
    {Kind::StoneCube, "templates/blocks/stone_cube.json", "Stone cube"},
    {Kind::StoneHalf, "templates/blocks/stone_half.json", "Stone half"},
    {Kind::WoodPlank, "templates/blocks/wood_plank.json", "Wood plank"},
    {Kind::WoodBeam, "templates/blocks/wood_beam.json", "Wood beam"},
    {Kind::GlassPane, "templates/blocks/glass_pane.json", "Glass pane"},
};
}  // namespace

const char* template_path(Kind kind) { return kKinds[int(kind)].path; }
const char* block_name(Kind kind) { return kKinds[int(kind)].name; }

const char* rotation_angles(Turn turn) {
    switch (turn) {
        case Turn::None: return "[0, 0, 0]";
        case Turn::AboutY: return "[0, 90, 0]";
        case Turn::AboutZ: return "[0, 0, 90]";
        case Turn::AboutX: return "[90, 0, 0]";
    }
    return "[0, 0, 0]";
}

// Needs an exact match; `kind` keeps its old value when false is returned.
bool kind_of_template(const std::string& path, Kind& kind) {
    for (const KindInfo& k : kKinds)
        if (path == k.path) {
            kind = k.kind;
            return true;
        }
    return false;
}
