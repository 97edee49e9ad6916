#include "game/editor/map_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

namespace {

constexpr float kPositionScale = 10;
constexpr float kRotationScale = 100;
constexpr int kFieldCount = 9;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// An optionally signed decimal integer with blanks around it; anything else, an overflow
// included, counts as 0.
int parse_field(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return 0;
    // Digits only, read as a magnitude so that the most negative value still fits.
    std::uint32_t magnitude = 0;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (err != std::errc() || end != s.data() + s.size()) return 0;
    const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
    if (magnitude > limit) return 0;
    return negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
}

void append_int(std::string& out, int value) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

// A rotation field beyond ±1: no unit rotation has one, and beyond ±83886 the hundredths no
// longer survive a write.
float rotation_field(std::string_view s) {
    return static_cast<float>(std::clamp(parse_field(s), -100, 100)) / kRotationScale;
}

}  // namespace

int scaled_field(float value, float scale) {
    // Formed in single precision on purpose: 0.35 × 10 is 3.5 in floats (so 4), 3.4999... in doubles.
    const float product = value * scale;
    if (std::isnan(product)) return 0;
    if (product >= 2147483648.f) return std::numeric_limits<int>::max();
    if (product <= -2147483648.f) return std::numeric_limits<int>::min();
    // nearbyint rounds half to even in the default rounding mode; -0.5 gives -0, written "0".
    return static_cast<int>(std::nearbyint(product));
}

std::string write_record(const BlockRecord& b) {
    std::string out;
    const int fields[kFieldCount] = {
        b.type,
        b.mat,
        scaled_field(b.position.x, kPositionScale),
        scaled_field(b.position.y, kPositionScale),
        scaled_field(b.position.z, kPositionScale),
        scaled_field(b.rotation.x, kRotationScale),
        scaled_field(b.rotation.y, kRotationScale),
        scaled_field(b.rotation.z, kRotationScale),
        scaled_field(b.rotation.w, kRotationScale),
    };
    for (int i = 0; i < kFieldCount; ++i) {
        if (i > 0) out += '/';
        append_int(out, fields[i]);
    }
    out += '|';
    return out;
}

std::string write_map(const std::vector<BlockRecord>& blocks) {
    std::string out;
    for (const BlockRecord& b : blocks) out += write_record(b);
    return out;
}

std::string write_materials(const std::vector<int>& materials) {
    std::string out;
    for (int m : materials) {
        append_int(out, m);
        out += '/';
    }
    return out;
}

MapText read_map(std::string_view text, int type_count, int material_count) {
    MapText out;
    std::string_view fields[kFieldCount];
    size_t start = 0;
    // Each record ends at its "|"; what follows the last one is ignored.
    for (size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', start)) {
        const std::string_view record = text.substr(start, bar - start);
        start = bar + 1;
        int count = 0;
        size_t from = 0;
        for (;;) {
            const size_t slash = record.find('/', from);
            if (count < kFieldCount) fields[count] = record.substr(from, slash - from);
            ++count;
            // Fields after the ninth are ignored: no need to look for their ends.
            if (slash == std::string_view::npos || count >= kFieldCount) break;
            from = slash + 1;
        }
        const int type = count >= kFieldCount ? parse_field(fields[0]) : -1;
        if (type < 0 || type >= type_count) {
            ++out.skipped;
            continue;
        }
        BlockRecord b;
        b.type = type;
        b.mat = parse_field(fields[1]);
        if (b.mat < 0 || b.mat >= material_count) b.mat = 0;
        b.position = glm::vec3(static_cast<float>(parse_field(fields[2])) / kPositionScale,
                               static_cast<float>(parse_field(fields[3])) / kPositionScale,
                               static_cast<float>(parse_field(fields[4])) / kPositionScale);
        b.rotation = glm::quat(rotation_field(fields[8]), rotation_field(fields[5]), rotation_field(fields[6]),
                               rotation_field(fields[7]));
        if (b.rotation == glm::quat(0, 0, 0, 0)) b.rotation = glm::quat(1, 0, 0, 0);
        out.blocks.push_back(b);
    }
    return out;
}

}  // namespace game
