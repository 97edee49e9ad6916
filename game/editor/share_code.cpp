/*
 * Turns a map's two texts into one line and back again. Writing escapes both texts, joins them
 * with one ":" and puts version, payload length and CRC-32 in front; reading takes those fields
 * off in the same order and checks them before it looks at the payload. Length and checksum cover
 * the payload in its escaped form, so a damaged code is refused before anything is unescaped.
 */
#include "game/editor/share_code.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>

#include "game/editor/map_text.h"

namespace game {

namespace {

constexpr std::string_view kPrefix = "RUBBLE";
constexpr int kVersion = 1;

constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Eight shifts work out the CRC of one byte, low bit first: i = 128 reaches 1 after seven
        // shifts, and the eighth turns it into 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

// CRC-32 as in zip and PNG: catches every change of one character, and every burst up to 32 bits.
std::uint32_t share_crc32(std::string_view s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : s) c = kCrcTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr char kHex[] = "0123456789ABCDEF";

// ":" separates the fields and "%" starts an escape; blanks and bytes outside printable ASCII
// would not survive a chat, so all of them travel as "%XX".
bool needs_escape(unsigned char c) { return c <= 0x20 || c >= 0x7F || c == '%' || c == ':'; }

void append_escaped(std::string& out, std::string_view s) {
    for (char ch : s) {
        // Unsigned, because a negative char would make c >> 4 an index outside kHex. A ":" (0x3A)
        // comes out as "%3A".
        const auto c = static_cast<unsigned char>(ch);
        if (needs_escape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case too: the writer never makes it
}

bool unescape(std::string_view s, std::string& out) {
    out.clear();
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // A digit missing at the end counts as -1, so a text ending in "%4" is refused instead of
        // being read past its end.
        const int hi = i + 1 < s.size() ? hex_digit(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? hex_digit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    return true;
}

// A decimal number as the writer makes it: digits only, no leading zero.
bool read_count(std::string_view s, std::uint64_t& value) {
    // Nineteen digits always fit into 64 unsigned bits, so the value cannot overflow. "0" passes,
    // "" and "07" do not.
    if (s.empty() || s.size() > 19 || (s.size() > 1 && s[0] == '0')) return false;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character that is no digit, so "12a" would pass as 12 without
    // the test of end.
    return err == std::errc() && end == s.data() + s.size();
}

bool is_code_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

ShareCode refuse(const char* why) {
    ShareCode out;
    out.error = why;
    return out;
}

}  // namespace

std::string make_share_code(const std::string& map, const std::string& mat) {
    std::string payload;
    append_escaped(payload, map);
    payload += ':';
    append_escaped(payload, mat);
    char crc[8];
    const std::uint32_t sum = share_crc32(payload);
    // The highest four bits come first, with shifts from 28 down to 0, so leading zeros stay and
    // the field is always the eight digits the reader asks for.
    for (int i = 0; i < 8; ++i) crc[i] = kHex[(sum >> (28 - 4 * i)) & 0xFu];
    std::string out(kPrefix);
    out += std::to_string(kVersion);
    out += ':';
    out += std::to_string(payload.size());
    out += ':';
    out.append(crc, sizeof crc);
    out += ':';
    out += payload;
    return out;
}

ShareCode read_share_code(std::string_view code) {
    while (!code.empty() && is_code_blank(code.front())) code.remove_prefix(1);
    while (!code.empty() && is_code_blank(code.back())) code.remove_suffix(1);
    // Measured after trimming, so blanks around the code do not count.
    if (code.size() > kMaxShareCodeLength) return refuse("This code is too long to be a map.");
    if (code.substr(0, kPrefix.size()) != kPrefix) return refuse("This is not a map code.");
    code.remove_prefix(kPrefix.size());

    // "<version>:<length>:<crc>:" and then the payload, which holds one ":" of its own.
    std::string_view head[3];
    // Each pass takes the text up to the next ":" and drops that colon, which leaves just the
    // payload in code after the third.
    for (std::string_view& field : head) {
        const size_t colon = code.find(':');
        if (colon == std::string_view::npos) return refuse("This code is incomplete: copy all of it.");
        field = code.substr(0, colon);
        code.remove_prefix(colon + 1);
    }
    std::uint64_t version = 0, length = 0;
    if (!read_count(head[0], version)) return refuse("This code is damaged.");
    // Tested before the general mismatch, so that a higher version gets its own message; only 0 is
    // left for the line below.
    if (version > kVersion) return refuse("This code is from a newer version of the game.");
    if (version != kVersion) return refuse("This code is damaged.");
    if (!read_count(head[1], length) || head[2].size() != 8) return refuse("This code is damaged.");
    // Too short means the end was lost in copying, which the player can mend; too long means the
    // text was changed.
    if (code.size() < length) return refuse("This code is incomplete: copy all of it.");
    if (code.size() > length) return refuse("This code is damaged.");
    std::uint32_t sum = 0;
    for (char c : head[2]) {
        const int d = hex_digit(c);
        if (d < 0) return refuse("This code is damaged.");
        // Eight digits of four bits fill the sum exactly, the first digit ending up highest, as
        // the writer laid them out.
        sum = sum << 4 | static_cast<std::uint32_t>(d);
    }
    if (share_crc32(code) != sum) return refuse("This code is damaged.");

    const size_t colon = code.find(':');
    // The writer escapes each ":" inside the texts, so the payload must hold exactly one, the
    // separator.
    if (colon == std::string_view::npos || code.find(':', colon + 1) != std::string_view::npos)
        return refuse("This code is damaged.");
    // Refusals below return a fresh ShareCode, so half-read texts do not reach the caller.
    ShareCode out;
    if (!unescape(code.substr(0, colon), out.map) || !unescape(code.substr(colon + 1), out.mat))
        return refuse("This code is damaged.");
    // Any type and material count: a record the reader would drop for every set of types.
    if (read_map(out.map, INT_MAX, INT_MAX).blocks.empty()) return refuse("This code holds no blocks.");
    out.ok = true;
    return out;
}

}  // namespace game
