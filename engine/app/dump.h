#pragma once
// The JSON picture of the running scene that tests and tools read.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class Engine;

nlohmann::json dump_scene(Engine& engine);
// Writes the dump; throws std::runtime_error naming the file and the reason.
void write_dump(Engine& engine, const std::string& file);

}  // namespace eng
