#pragma once
// Numbers as the scene's language writes them.
#include <string>

namespace game {

// The decimal mark of a language index: a comma in Russian, German, French, Spanish and
// Portuguese, a point in English, Japanese and Chinese.
char decimal_mark(int language);
// `number`, written with a point ("0.30", "Speed 1.5x"), with each point between two digits
// turned into the current language's decimal mark.
std::string local_number(const std::string& number);

}  // namespace game
