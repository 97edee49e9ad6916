#include "engine/ui/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace eng {

namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The power of ten of the first significant digit, roughly: above 0 the number is at least 1.
// Only asked for text whose notation is known to be right, to tell an overflow from an underflow.
long magnitude(const std::string& t) {
    size_t i = t[0] == '-' ? 1 : 0;
    long whole = 0, zeros_after_point = 0;
    bool significant = false, point = false;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        if (t[i] == '.') {
            point = true;
        } else if (!point) {
            significant |= t[i] != '0';
            if (significant) ++whole;
        } else if (!significant) {
            if (t[i] != '0') significant = true;
            else ++zeros_after_point;
        }
    }
    long exponent = 0;
    if (i < t.size()) {
        ++i;
        const bool minus = t[i] == '-';
        if (t[i] == '-' || t[i] == '+') ++i;
        // Enough digits to decide; more only push further the same way.
        for (; i < t.size(); ++i) exponent = std::min(exponent * 10 + (t[i] - '0'), 1000000L);
        if (minus) exponent = -exponent;
    }
    return (whole > 0 ? whole : -zeros_after_point) + exponent;
}

}  // namespace

NumberRead read_number(const std::string& text, double& value) {
    value = 0;
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string t = text.substr(b, e - b);
    // A sign, digits with one point (or comma) among them, then an exponent: e, a sign, digits.
    size_t i = t.empty() || t[0] != '-' ? 0 : 1;
    int digits = 0, points = 0;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        if (digit(t[i])) ++digits;
        else if (t[i] == '.' || t[i] == ',') {
            t[i] = '.';
            ++points;
        } else {
            return NumberRead::NotANumber;
        }
    }
    if (digits == 0 || points > 1) return NumberRead::NotANumber;
    if (i < t.size()) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
        if (j == t.size() || !std::all_of(t.begin() + static_cast<long>(j), t.end(), digit)) return NumberRead::NotANumber;
    }
    double v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec == std::errc::result_out_of_range) return magnitude(t) > 0 ? NumberRead::TooLarge : NumberRead::Number;
    if (ec != std::errc() || p != t.data() + t.size()) return NumberRead::NotANumber;
    if (!std::isfinite(v)) return NumberRead::TooLarge;
    value = v;
    return NumberRead::Number;
}

bool parse_number(const std::string& text, double& value) { return read_number(text, value) == NumberRead::Number; }

}  // namespace eng
