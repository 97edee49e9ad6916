// Fuzz entry point: the bytes as a scene file, read by the real loader into a fresh engine.
// A LoadError is the loader doing its job; anything else escaping, a crash or a hang is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/register_engine.h"
#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/json_asset.h"
#include "engine/data/scene_file.h"
#include "engine/data/value_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::register_engine();
    auto engine = eng::make_engine();
    try {
        // The loader's own parse: malformed text of any kind is a LoadError.
        const nlohmann::json doc =
            eng::parse_json_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
        // As a scene load does it: built, then made the running scene (Awake and OnEnable run).
        engine->set_scene(eng::build_scene(doc, "fuzz.json", engine->templates()));
    } catch (const eng::LoadError&) {
    }
    return 0;
}
