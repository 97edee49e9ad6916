#pragma once
// Reading UTF-8 text a character at a time: what line breaking, glyph loading and the text
// fields need. Broken sequences read as U+FFFD, one byte each, so no text can stop a loop.
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

constexpr uint32_t kReplacementChar = 0xFFFD;

// A byte inside a character, never its first.
inline bool utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The character starting at byte `i` (i < s.size()); `length`, when given, gets its byte count.
uint32_t utf8_decode_at(const std::string& s, size_t i, size_t* length = nullptr);

// The first byte of the character that ends just before byte `i` (0 < i <= s.size()).
size_t utf8_start_before(const std::string& s, size_t i);

}  // namespace eng
