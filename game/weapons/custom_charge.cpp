/*
 * Holds the arithmetic and the text forms behind the custom charge. Typed text is read and judged
 * by the same acceptance test that stored values go through, and only numbers that pass it are fit
 * for suggest_values, which divides by the duration and takes roots.
 */
#include "game/weapons/custom_charge.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/ui/number_text.h"

namespace game {

CustomEntry judge_custom_value(CustomStat which, const std::string& typed) {
    double v = 0;
    switch (eng::read_number(typed, v)) {
    case eng::NumberRead::NotANumber: return {CustomVerdict::NotANumber, 0};
    case eng::NumberRead::TooLarge: return {CustomVerdict::TooLarge, 0};
    case eng::NumberRead::Number: break;
    }
    // Checked while still a double, before the narrowing cast; the negated comparison catches NaN
    // too.
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return {CustomVerdict::TooLarge, 0};
    const auto f = static_cast<float>(v);
    if (custom_value_accepted(which, f)) return {CustomVerdict::Accepted, f};
    return {which == CustomStat::Power ? CustomVerdict::Zero : CustomVerdict::NotAboveZero, f};
}

bool custom_value_accepted(CustomStat which, float value) {
    if (!std::isfinite(value)) return false;
    return which == CustomStat::Power ? value != 0 : value > 0;
}

std::array<float, 3> suggest_values(float p, float r, float d, bool power_typed) {
    std::array<float, 3> s{};
    if (p > 0) {
        // Radius 1.5 and duration 0.2 recommend power 10 * 2.25 / 0.2 = 112.5. The other two build
        // on the typed power or on this one.
        s[0] = 10 * r * r / d;
        const float b = power_typed ? p : s[0];
        s[1] = std::sqrt(b / 20);
        s[2] = std::sqrt(std::sqrt(b * s[1]) / 150);
    } else {
        // Here b is never above 0, so the root below stays real: radius 1.5 and duration 0.2 give
        // -7.5.
        s[0] = -r / d;
        const float b = power_typed ? p : s[0];
        s[1] = std::sqrt(-5 * b);
        s[2] = -b / std::sqrt(r / 15);
    }
    return s;
}

std::string float_text(float v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminator, so the length comes from res.ptr.
    return std::string(buf, res.ptr);
}

std::string one_decimal_text(float v) {
    // Past 1e15 a tenth means nothing, and past 9.2e18 the whole part does not fit an integer.
    if (!(std::fabs(v) < 1e15f)) return float_text(v);
    const long long whole = static_cast<long long>(v);
    // The remainder takes the sign of v, hence the absolute value: -0.57 gives -5, then 5.
    const long long tenth = std::llabs(static_cast<long long>(v * 10) % 10);
    std::string out = std::to_string(whole);
    // A value between -1 and 0 has no sign in its whole part.
    if (v < 0 && whole == 0) out = "-" + out;
    return out + "." + std::to_string(tenth);
}

int custom_preset(float power, float radius) {
    if (!(power > 0)) return 0;
    return radius < 2.5f ? 1 : 2;
}

}  // namespace game
