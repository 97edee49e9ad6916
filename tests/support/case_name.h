#pragma once
// Parameterised cases named in words: gtest takes letters, digits and '_' only.
#include <cctype>
#include <string>

namespace test {

// "scale 0.3, 2 s" -> "scale_0_3__2_s".
inline std::string case_name(std::string text) {
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return text;
}

}  // namespace test
