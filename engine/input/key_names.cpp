/*
 * Accepts a name only if it exactly matches one of four forms tried in turn: a single character,
 * "f" plus a number, a listed key, or "gamepad " plus a listed button, so "Space" is refused.
 */
#include "engine/input/key_names.h"

#include <array>
#include <string_view>

namespace eng {

bool is_key_name(const std::string& name) {
    if (name.size() == 1) return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9');
    // The length test leaves one or two characters after the "f", and no listed key has this
    // shape, so the branch can give the final answer.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        const std::string digits = name.substr(1);
        // Refusing a leading zero keeps "f01" from passing as "f1". Only one or two digits reach
        // stoi, so it cannot throw.
        if (digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        const int n = std::stoi(digits);
        return n >= 1 && n <= 12;
    }
    static constexpr std::array<std::string_view, 16> named = {
        "space", "escape", "return", "tab", "backspace", "delete", "left", "right", "up", "down",
        "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt"};
    for (std::string_view n : named)
        if (name == n) return true;
    static constexpr std::array<std::string_view, 15> gamepad = {
        "a", "b", "x", "y", "back", "start", "guide", "left shoulder", "right shoulder", "left stick",
        "right stick", "dpad up", "dpad down", "dpad left", "dpad right"};
    constexpr std::string_view prefix = "gamepad ";
    if (name.starts_with(prefix))
        for (std::string_view n : gamepad)
            if (std::string_view(name).substr(prefix.size()) == n) return true;
    return false;
}

}  // namespace eng
