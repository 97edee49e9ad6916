/*
 * Links a dropdown to the scene's LanguageManager: a picked row becomes a language there, and the
 * stored choice becomes the row shown.
 */
#include "game/language/LanguageChooser.h"

#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/ui/widgets.h"
#include "game/language/LanguageManager.h"
#include "game/language/language_index.h"

namespace game {

void LanguageChooser::describe(eng::Describe<LanguageChooser>& d) {
    RUBBLE_METHOD(d, Choose);
    RUBBLE_METHOD(d, show_choice);
}

void LanguageChooser::Start() { show_choice(); }

void LanguageChooser::Choose(int option) {
    LanguageManager* lm = LanguageManager::LM;
    if (!lm || option < 0 || option > kLanguageCount) return;
    if (option == 0) lm->use_system_language();
    else lm->ChangeLanguage(option - 1);
}

void LanguageChooser::show_choice() {
    // No stored choice (-1) gives row 0, language 2 gives row 3. Without a notification, showing
    // the row does not count as a new pick.
    if (eng::Dropdown* d = object()->get_component<eng::Dropdown>()) d->set_value_without_notify(stored_language() + 1);
}

}  // namespace game
