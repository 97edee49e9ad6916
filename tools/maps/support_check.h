#pragma once
// The geometric checks every generated map passes before it is written: each block rests on
// the ground or on the top of another block (a shared patch of area, not an edge), no two
// blocks share volume, and the map keeps inside the levels' flat area.
#include <string>
#include <vector>

#include "tools/maps/block.h"

// Ground radius around the map's origin that may be built on: the levels are flat out to 60 m.
constexpr double kBuildRadius = 57;

// One message per fault, naming the block by its index and kind; empty when the map is sound.
std::vector<std::string> check_map(const std::vector<Block>& blocks);
