#pragma once
// The key names the engine knows, as devices feed them and scripts type them.
#include <string>

namespace eng {

// True for a key the engine knows: "a".."z", "0".."9", "f1".."f12", "space", "escape", "return",
// "tab", "backspace", "delete", the arrows "left" "right" "up" "down", and "left shift",
// "right shift", "left ctrl", "right ctrl", "left alt", "right alt"; and a game controller's
// buttons: "gamepad " followed by a, b, x, y, back, start, guide, "left shoulder",
// "right shoulder", "left stick", "right stick", "dpad up", "dpad down", "dpad left", "dpad right".
bool is_key_name(const std::string& name);

// The names above in short, for messages.
inline constexpr const char* key_names_summary =
    "a..z, 0..9, f1..f12, space, escape, return, tab, backspace, delete, left, right, up, down, "
    "\"left shift\", \"right shift\", \"left ctrl\", \"right ctrl\", \"left alt\", \"right alt\", "
    "\"gamepad a\", \"gamepad b\", \"gamepad back\", \"gamepad start\", \"gamepad dpad up\"...";

}  // namespace eng
