/*
 * Decodes UTF-8 characters and finds where they start, with checks on the sequence length and
 * continuation bytes.
 */
#include "engine/ui/utf8.h"

namespace eng {

uint32_t utf8_decode_at(const std::string& s, size_t i, size_t* length) {
    if (length) *length = 1;
    const auto b = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes, -1 for an invalid first byte.
    const int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + static_cast<size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) return kReplacementChar;
    // C3 A9: n is 1, C3 gives 3, and (3 << 6) | 0x29 is E9.
    uint32_t c = n == 0 ? b : b & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        const char cb = s[i + static_cast<size_t>(k)];
        if (!utf8_continuation(cb)) return kReplacementChar;
        c = (c << 6) | (static_cast<unsigned char>(cb) & 0x3F);
    }
    if (length) *length = static_cast<size_t>(n) + 1;
    return c;
}

size_t utf8_start_before(const std::string& s, size_t i) {
    size_t p = i - 1;
    while (p > 0 && utf8_continuation(s[p])) --p;
    return p;
}

}  // namespace eng
