#pragma once
// The game's eight languages, in the order of every translation array.

#include <string>

namespace game {

inline constexpr int kLanguageCount = 8;

// The language index for a system locale ("de_DE", "pt-BR", "zh_TW.UTF-8"), by its language
// subtag: English and every language not listed (C and POSIX too) give 0, any Chinese gives 7.
int language_for_locale(const std::string& locale);
// The strings table's column of a language ("en", "ru", ...); "" outside 0..7.
const char* language_code(int index);
// The language's name in itself ("Deutsch", "日本語"); "" outside 0..7.
const char* language_own_name(int index);

}  // namespace game
