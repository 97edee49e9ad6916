/*
 * Rewrites decimal points for the manager's current language; without a manager, language 0
 * applies and the number stays as it is.
 */
#include "game/language/local_number.h"

#include <cctype>

#include "game/language/LanguageManager.h"

namespace game {

char decimal_mark(int language) {
    // Russian, German, French, Spanish, Portuguese.
    return language >= 1 && language <= 5 ? ',' : '.';
}

std::string local_number(const std::string& number) {
    const LanguageManager* lm = LanguageManager::LM;
    const char mark = decimal_mark(lm ? lm->langNum : 0);
    std::string out = number;
    if (mark == '.') return out;
    auto digit = [&out](size_t i) { return std::isdigit(static_cast<unsigned char>(out[i])) != 0; };
    // The bounds give each tested point a neighbour on both sides: "1.5x" becomes "1,5x", while
    // "2." is unchanged.
    for (size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == '.' && digit(i - 1) && digit(i + 1)) out[i] = mark;
    return out;
}

}  // namespace game
