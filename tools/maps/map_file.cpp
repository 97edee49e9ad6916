/*
 * Turns map plans into JSON text, built by appending strings. map_template writes one building,
 * with its blocks as children placed by their centres, and pack_index lists the buildings of the
 * packs. Both return the text and leave writing it to the caller.
 */
#include "tools/maps/map_file.h"

#include <cstdlib>

namespace {

// Names and comments come from our own plans; quotes and backslashes are escaped all the same.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// Exact decimal text from integer arithmetic, one tick being 5 hundredths: 21 ticks give "1.05"
// and 30 give "1.5". The sign is put in front separately, since the whole part of -7 ticks is 0
// and would lose it; the result is "-0.35".
std::string metres(int ticks) {
    const int whole = std::abs(ticks) / kTicksPerMetre, part = std::abs(ticks) % kTicksPerMetre * 5;
    std::string out = (ticks < 0 ? "-" : "") + std::to_string(whole);
    if (part == 0) return out;
    std::string digits = (part < 10 ? "0" : "") + std::to_string(part);
    if (digits.back() == '0') digits.pop_back();
    return out + "." + digits;
}

std::string map_template(const MapPlan& map) {
    std::string out = "{\n  \"comment\": " + quoted(map.comment + " " + std::to_string(map.blocks.size()) +
                                                   " blocks; its floor is y = 0, where it stands on the ground.") +
                      ",\n  \"objects\": [\n    {\"name\": " + quoted(map.name) + ",\n     \"children\": [\n";
    // One running number per kind, indexed by the enum value, so names read "Stone cube 1", "Stone
    // cube 2"; a new kind needs another slot.
    int counts[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < map.blocks.size(); ++i) {
        const Block& b = map.blocks[i];
        // The turned box, not the template's. Its sides are even numbers of ticks, so halving them
        // for the centre loses nothing.
        const Extent e = extent(b);
        // Template origins are the blocks' centres.
        out += "      {\"name\": \"" + std::string(block_name(b.kind)) + " " + std::to_string(++counts[int(b.kind)]) +
               "\", \"template\": \"" + template_path(b.kind) + "\", \"transform\": {\"position\": [" +
               metres(b.x + e.x / 2) + ", " + metres(b.y + e.y / 2) + ", " + metres(b.z + e.z / 2) + "]";
        if (b.turn != Turn::None) out += std::string(", \"rotation\": ") + rotation_angles(b.turn);
        out += i + 1 < map.blocks.size() ? "}},\n" : "}}\n";
    }
    return out + "     ]}\n  ]\n}\n";
}

// The index stores this whole path while main writes to its last component, so both have to come
// from here to match.
std::string map_asset_path(const Pack& pack, const MapPlan& map) {
    return "gen/maps/" + pack.id + "_" + map.id + ".json";
}

std::string pack_index(const std::vector<Pack>& packs) {
    std::string out = "{\n  \"packs\": [\n";
    for (size_t p = 0; p < packs.size(); ++p) {
        const Pack& pack = packs[p];
        out += "    {\"name\": " + quoted(pack.name) + ", \"maps\": [\n";
        for (size_t m = 0; m < pack.maps.size(); ++m) {
            const MapPlan& map = pack.maps[m];
            out += "      {\"name\": " + quoted(map.name) + ", \"template\": " + quoted(map_asset_path(pack, map)) +
                   ", \"blocks\": " + std::to_string(map.blocks.size()) + "}" + (m + 1 < pack.maps.size() ? ",\n" : "\n");
        }
        out += std::string("    ]}") + (p + 1 < packs.size() ? ",\n" : "\n");
    }
    return out + "  ]\n}\n";
}
