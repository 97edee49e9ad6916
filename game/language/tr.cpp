/*
 * Looks English texts up in the strings table for the language number of the scene's
 * LanguageManager, falling back to the English, and gives a label its whole row so that it can
 * follow a later language change.
 */
#include "game/language/tr.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/language/LanguageManager.h"
#include "game/language/TextLanguage.h"
#include "game/language/local_number.h"
#include "game/language/strings_table.h"

namespace game {

std::string tr(const std::string& english) {
    const LanguageManager* lm = LanguageManager::LM;
    if (!lm || lm->langNum <= 0) return english;
    const std::vector<std::string>* row = strings_table().find(english);
    if (!row || static_cast<size_t>(lm->langNum) >= row->size()) return english;
    const std::string& t = (*row)[static_cast<size_t>(lm->langNum)];
    return t.empty() ? english : t;
}

std::string tr(const std::string& english, const std::string& value) {
    std::string t = tr(english);
    // The table's key still contains the braces, so the value goes in after translation: in "Speed
    // {}x" the two characters at index 6 are replaced.
    if (const size_t at = t.find("{}"); at != std::string::npos) t.replace(at, 2, local_number(value));
    return t;
}

void set_text_tr(eng::Text& t, const std::string& english) {
    t.text = tr(english);
    TextLanguage* tl = t.object()->get_component<TextLanguage>();
    const std::vector<std::string>* row = strings_table().find(english);
    if (!tl && row && LanguageManager::LM) {
        tl = t.object()->add_component<TextLanguage>();
        tl->set_from_table(true);
    }
    // A text the table lacks still overwrites the entries, or the label would keep the
    // translations of the text it showed before.
    if (tl && !tl->multilang) tl->LanguageText = row ? *row : std::vector<std::string>{english};
}

}  // namespace game
