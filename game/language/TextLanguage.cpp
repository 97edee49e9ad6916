#include "game/language/TextLanguage.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/ui/widgets.h"
#include "game/language/LanguageManager.h"

namespace game {

void TextLanguage::describe(eng::Describe<TextLanguage>& d) {
    RUBBLE_FIELD(d, multilang);
    RUBBLE_FIELD(d, LanguageText);
    RUBBLE_FIELD(d, myTxt);
    RUBBLE_METHOD(d, ChangeLanguage);
    RUBBLE_METHOD(d, SetLang);
}

void TextLanguage::Awake() {
    // A text first shown after the language was applied (a page, a prompt) is drawn in it from
    // that very frame; its start step, which registers it, comes a frame later.
    LanguageManager* lm = LanguageManager::LM;
    eng::Text* t = object()->get_component<eng::Text>();
    if (!lm || !t || multilang) return;
    myTxt = t;
    ChangeLanguage(lm->langNum);
}

void TextLanguage::Start() {
    eng::Text* t = object()->get_component<eng::Text>();
    if (!t || multilang) {
        scene().destroy(this);
        return;
    }
    myTxt = t;
    // A scene without a manager shows its texts as authored.
    if (LanguageManager* lm = LanguageManager::LM) {
        lm->AddText(this);
        ChangeLanguage(lm->langNum);
    }
}

void TextLanguage::ChangeLanguage(int langNum) {
    if (multilang || LanguageText.empty()) return;
    eng::Text* t = myTxt.get();
    if (!t) return;
    if (from_table_ && std::find(LanguageText.begin(), LanguageText.end(), t->text) == LanguageText.end()) return;
    const int last = static_cast<int>(LanguageText.size()) - 1;
    const std::string& entry = LanguageText[static_cast<size_t>(std::clamp(langNum, 0, last))];
    if (!entry.empty()) t->text = entry;
}

void TextLanguage::SetLang(int langs) {
    if (multilang) return;
    const std::vector<std::string> old = LanguageText;
    if (!myTxt) myTxt = object()->get_component<eng::Text>();
    eng::Text* t = myTxt.get();
    if (static_cast<int>(LanguageText.size()) < langs) {
        LanguageText.assign(static_cast<size_t>(std::max(langs, 0)), std::string());
        for (size_t i = 1; i < old.size() && i < LanguageText.size(); ++i) LanguageText[i] = old[i];
    }
    if (LanguageText.empty()) return;
    if (t) LanguageText[0] = t->text;
    if (langs >= 6 && t) t->fontStyle = eng::FontStyle::Normal;
}

}  // namespace game
