// Fuzz entry point: the bytes as a saved map's block list. The reader must keep only blocks
// the editor can place, account for every record, and read its own writing back unchanged.
// A broken promise aborts with the reason, which libFuzzer and the replay driver both report.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/editor/map_text.h"

namespace {

constexpr int kTypes = 7;
constexpr int kMats = 6;

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "map text fault: %s\n", what);
    std::abort();
}

bool placeable(const game::BlockRecord& b) {
    const glm::quat& q = b.rotation;
    const bool unit_range = std::fabs(q.x) <= 1 && std::fabs(q.y) <= 1 && std::fabs(q.z) <= 1 && std::fabs(q.w) <= 1;
    return b.type >= 0 && b.type < kTypes && b.mat >= 0 && b.mat < kMats && std::isfinite(b.position.x) &&
           std::isfinite(b.position.y) && std::isfinite(b.position.z) && unit_range && q != glm::quat(0, 0, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::MapText map = game::read_map(text, kTypes, kMats);

    size_t records = 0;
    for (char c : text) records += c == '|';
    if (map.blocks.size() + static_cast<size_t>(map.skipped) != records) fault("a record was neither kept nor skipped");
    for (const game::BlockRecord& b : map.blocks)
        if (!placeable(b)) fault("a block the editor cannot place was kept");

    const std::string written = game::write_map(map.blocks);
    const game::MapText again = game::read_map(written, kTypes, kMats);
    if (again.skipped != 0) fault("the writer wrote a record its reader skips");
    if (again.blocks != map.blocks) fault("a written map reads back different");
    if (game::write_map(again.blocks) != written) fault("writing is not stable");
    return 0;
}
