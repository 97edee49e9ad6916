#pragma once
// The JSON picture of the running scene that tests and tools read.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class Engine;

// Adds to a dump (the game's settings record, the physics counts, terrains...).
using DumpSection = std::function<void(nlohmann::json& dump)>;
// Registers a section writer, called in registration order for every dump.
void add_dump_section(DumpSection section);

nlohmann::json dump_scene(Engine& engine);
// Writes the dump; throws std::runtime_error naming the file and the reason.
void write_dump(Engine& engine, const std::string& file);

}  // namespace eng
