#pragma once
// The map packs: each map is a building of blocks standing on its origin's ground.
#include <string>
#include <vector>

#include "tools/maps/block.h"

struct MapPlan {
    std::string id;       // file name stem, unique within its pack
    std::string name;     // shown to players
    std::string comment;  // what it is, for the template's comment
    std::vector<Block> blocks;
};

struct Pack {
    std::string id;    // file name prefix
    std::string name;  // shown to players
    std::vector<MapPlan> maps;
};

Pack houses_pack();
Pack towers_pack();
Pack walls_and_bridges_pack();
Pack landmarks_pack();
