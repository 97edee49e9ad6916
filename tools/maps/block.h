#pragma once
// The blocks a map is built of, on a grid of 5 cm "ticks" so that placing, checking and
// writing never meet a rounding question.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kTicksPerMetre = 20;

enum class Kind { StoneCube, StoneHalf, WoodPlank, WoodBeam, GlassPane };

// How a block is turned from its template's pose: a quarter turn about y (long side along z),
// about z (a half block standing, thin along x) or about x (standing, thin along z).
enum class Turn { None, AboutY, AboutZ, AboutX };

struct Extent {
    int x, y, z;  // ticks
};

struct Block {
    Kind kind;
    Turn turn;
    int x, y, z;  // lowest corner, ticks
};

// The template's box in ticks, before turning.
Extent template_size(Kind kind);
// The block's box along the world axes.
Extent extent(const Block& b);
// "templates/blocks/stone_cube.json" and so on; "Stone cube" and so on.
const char* template_path(Kind kind);
const char* block_name(Kind kind);
// The template's Euler angles for a turn, degrees.
const char* rotation_angles(Turn turn);
// The kind of a template path, false when it is none of ours.
bool kind_of_template(const std::string& path, Kind& kind);
