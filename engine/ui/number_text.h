#pragma once
// Reading the number a player typed: decimal ("-3.5", "2,5") or scientific ("1e6", "2.5E-3")
// notation, and telling text that is no number from a number too large to hold.
#include <string>

namespace eng {

enum class NumberRead {
    Number,      // read; `value` holds it
    NotANumber,  // anything else ("", "-", "1e", "0x10", "inf", "nan"); `value` is 0
    TooLarge,    // a number in its notation, but beyond a double ("1e999"); `value` is 0
};

// Reads `text` (spaces around it aside) as a number. A number too small to hold reads as 0.
NumberRead read_number(const std::string& text, double& value);

// Reads a typed number as read_number does; false for anything else, infinity and NaN included.
// The game's rule for such text is to read it as 0, which `value` then holds.
bool parse_number(const std::string& text, double& value);

}  // namespace eng
