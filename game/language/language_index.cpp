/*
 * Turns a system locale into a language index, and an index into its code or own name. Both tables
 * are read by the same index, so their order must agree.
 */
#include "game/language/language_index.h"

#include <cctype>

namespace game {

namespace {

constexpr const char* kCodes[kLanguageCount] = {"en", "ru", "de", "fr", "es", "pt", "ja", "zh"};
constexpr const char* kOwnNames[kLanguageCount] = {"English",   "Русский",   "Deutsch", "Français",
                                                    "Español",   "Português", "日本語",  "中文"};

}  // namespace

int language_for_locale(const std::string& locale) {
    // The subtag runs up to the first separator: "pt_BR", "zh-Hant-TW", "de_DE.UTF-8@euro".
    std::string lang;
    // "pt-BR" stops at the "-" and leaves "pt", which is index 5.
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Index 0 needs no test, since it is also the result when nothing matches.
    for (int i = 1; i < kLanguageCount; ++i)
        if (lang == kCodes[i]) return i;
    return 0;
}

const char* language_code(int index) { return index >= 0 && index < kLanguageCount ? kCodes[index] : ""; }

const char* language_own_name(int index) { return index >= 0 && index < kLanguageCount ? kOwnNames[index] : ""; }

}  // namespace game
