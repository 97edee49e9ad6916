#pragma once
// The custom charge's numbers: reading typed values, what is accepted, the recommended values
// and the visual preset. Plain functions, so the menu and its tests share one set of rules.
#include <array>
#include <string>

namespace game {

enum class CustomStat { Power = 0, Radius = 1, Duration = 2 };

// What becomes of a typed value: taken, or why not.
enum class CustomVerdict { Accepted, NotANumber, TooLarge, Zero, NotAboveZero };
struct CustomEntry {
    CustomVerdict verdict = CustomVerdict::NotANumber;
    float value = 0;  // the value read, 0 for text that is not a number or too large
};
// The typed text as a number ("," reads as ".", "1e3" as 1000) and what `which` makes of it.
// Text that is not a number reads as 0; numbers beyond a float, infinity included, are too large.
CustomEntry judge_custom_value(CustomStat which, const std::string& typed);
// Power may be anything but 0; radius and duration must be above 0; all must be finite.
bool custom_value_accepted(CustomStat which, float value);
// Recommended power, radius and duration for power p, radius r and duration d; `power_typed`
// when the power is the value just entered.
std::array<float, 3> suggest_values(float p, float r, float d, bool power_typed);
// A number in the shortest text that reads back as the same float ("0.2").
std::string float_text(float v);
// A number's whole part, ".", and its first decimal digit, both truncated ("2.75" -> "2.7").
// From 1e15 on (and for infinity), the number as float_text writes it.
std::string one_decimal_text(float v);
// The visual preset of a custom charge: 0 for power 0 or below, 1 below radius 2.5, else 2.
int custom_preset(float power, float radius);

}  // namespace game
