#pragma once
// Sections that modules add to the scene dump (the settings record, physics counts, terrains...).
// Registered here, below the app, so that any layer can add one; the app's dump writes them.
#include <functional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// Adds to a dump; called with the dump's top-level object.
using DumpSection = std::function<void(nlohmann::json& dump)>;
// Registers a section writer, called in registration order for every dump.
void add_dump_section(DumpSection section);
const std::vector<DumpSection>& dump_sections();

}  // namespace eng
