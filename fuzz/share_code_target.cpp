// Fuzz entry point: the bytes as a pasted share code, and as the two texts of a slot. A pasted
// code is read or refused with a message, never crashes; whatever a slot holds comes back from
// its own code unchanged, or is refused only when the map reader would keep none of it.
// A broken promise aborts with the reason, which libFuzzer and the replay driver both report.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/editor/map_text.h"
#include "game/editor/share_code.h"

namespace {

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "share code fault: %s\n", what);
    std::abort();
}

bool keeps_a_block(const std::string& map) { return !game::read_map(map, INT_MAX, INT_MAX).blocks.empty(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // As a pasted code.
    const game::ShareCode pasted = game::read_share_code(bytes);
    if (pasted.ok != pasted.error.empty()) fault("a code was neither read nor refused with a reason");
    if (pasted.ok) {
        if (!keeps_a_block(pasted.map)) fault("a code without a block was read");
        const game::ShareCode again = game::read_share_code(game::make_share_code(pasted.map, pasted.mat));
        if (!again.ok || again.map != pasted.map || again.mat != pasted.mat) fault("a read code does not survive a rewrite");
    } else if (!pasted.map.empty() || !pasted.mat.empty()) {
        fault("a refused code handed out text");
    }

    // As a slot: the block list up to the first newline, the material list after it.
    const size_t cut = bytes.find('\n');
    const std::string map(bytes.substr(0, cut));
    const std::string mat(cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1));
    const std::string code = game::make_share_code(map, mat);
    for (char c : code)
        if (c < 0x21 || c > 0x7E) fault("a code holds a character a chat may not keep");
    const game::ShareCode shared = game::read_share_code(code);
    if (code.size() > game::kMaxShareCodeLength) {
        if (shared.ok) fault("an oversized code was read");
        return 0;
    }
    if (shared.ok != keeps_a_block(map)) fault("a slot's own code was refused, or an empty one read");
    if (shared.ok && (shared.map != map || shared.mat != mat)) fault("a slot's code reads back different");
    return 0;
}
