#pragma once
// Share codes: a slot's block list and material list as one line a player can paste in a chat,
// "RUBBLE1:<length>:<CRC-32>:<payload>", printable ASCII only. The reader refuses anything
// damaged with a sentence a player understands, so a bad paste never reaches a slot.
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// Codes longer than this are refused unread (a full map of small blocks is well under 1 MB).
inline constexpr std::size_t kMaxShareCodeLength = 4u << 20;

// What a pasted code held: `ok` with the two texts, or the reason it was refused.
struct ShareCode {
    bool ok = false;
    std::string map;    // block list, as map_text.h writes it
    std::string mat;    // material list
    std::string error;  // for the player, e.g. "This code is damaged."
};

// The code of a slot's block list `map` and material list `mat` (any bytes; those outside
// printable ASCII are escaped).
std::string make_share_code(const std::string& map, const std::string& mat);

// Reads a pasted code; whitespace around it is ignored. Refused: not a code, a newer or
// unknown version, a cut-off or changed code, an oversized one, and a block list of which the
// map reader would keep no block.
ShareCode read_share_code(std::string_view code);

}  // namespace game
