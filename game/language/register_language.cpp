/*
 * Enters the four language component types in the type registry, one macro call for each, at the
 * moment register_language is called.
 */
#include "game/language/register_language.h"

#include "engine/data/type_registry.h"
#include "game/language/LanguageChooser.h"
#include "game/language/LanguageController.h"
#include "game/language/LanguageManager.h"
#include "game/language/TextLanguage.h"

namespace game {

void register_language() {
    RUBBLE_REGISTER(LanguageManager);
    RUBBLE_REGISTER(TextLanguage);
    RUBBLE_REGISTER(LanguageChooser);
    RUBBLE_REGISTER(LanguageController);
}

}  // namespace game
