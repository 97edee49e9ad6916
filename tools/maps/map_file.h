#pragma once
// Map templates and the pack index as JSON text, written in a fixed form so that the same plan
// always gives the same bytes.
#include <string>
#include <vector>

#include "tools/maps/packs.h"

// Ticks as metres with no more digits than needed: 70 -> "3.5", -5 -> "-0.25".
std::string metres(int ticks);
// A map template: one root object named after the map, every block a child.
std::string map_template(const MapPlan& map);
// Asset path of a map's template.
std::string map_asset_path(const Pack& pack, const MapPlan& map);
// The index: packs by name, each map with its name, template path and block count.
std::string pack_index(const std::vector<Pack>& packs);
