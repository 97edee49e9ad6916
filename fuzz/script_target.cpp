// Fuzz entry point: the bytes as a script's text. A ScriptError is a refused line; anything
// else escaping, a crash or a hang is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/automation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        eng::Script::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const eng::ScriptError&) {
    }
    return 0;
}
