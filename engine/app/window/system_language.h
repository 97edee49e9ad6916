#pragma once
// Asks SDL for the system's preferred language.
#include <string>

namespace eng {

// The first of the user's preferred locales as "language_COUNTRY" ("de_DE", "zh"); empty when the
// system names none.
std::string sdl_system_language();

}  // namespace eng
