/*
 * Steps through the texts of a subtree so that they can be translated one at a time. SwapAll
 * collects them in langs and loads the first; SetText writes the edited entries back, moves curtxt
 * on and calls Refresh, which loads the text now current. The store fills gaps with translations
 * saved earlier, so it must be there, from Awake or set_store, before SetText or Refresh runs.
 */
#include "game/language/LanguageController.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/services/store.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/widgets.h"
#include "game/language/TextLanguage.h"

namespace game {

namespace {

// Counts characters, not bytes, by leaving out UTF-8 continuation bytes (10xxxxxx): "Да" counts as
// 2 though it takes 4 bytes.
size_t lc_chars(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string lc_entry(const std::vector<std::string>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : std::string();
}

void lc_set(std::vector<std::string>& v, int i, const std::string& s) {
    if (i < 0) return;
    // Grows the list for a high index, while lc_entry reads such an index as empty; so the loops
    // below can pair lists of different lengths.
    if (static_cast<size_t>(i) >= v.size()) v.resize(static_cast<size_t>(i) + 1);
    v[static_cast<size_t>(i)] = s;
}

}  // namespace

void LanguageController::describe(eng::Describe<LanguageController>& d) {
    RUBBLE_FIELD(d, multilangtxt);
    RUBBLE_FIELD(d, mainFont);
    RUBBLE_FIELD(d, langs);
    RUBBLE_FIELD(d, curGo);
    RUBBLE_FIELD(d, curtxt);
    RUBBLE_FIELD(d, langsAvailable);
    RUBBLE_FIELD(d, langTranslation);
    RUBBLE_METHOD(d, SwapAll);
    RUBBLE_METHOD(d, SetText);
    RUBBLE_METHOD(d, Refresh);
}

void LanguageController::Awake() {
    // A store set before this runs is kept.
    if (!store_) store_ = eng::Store::open(eng::memory_store_name);
}

void LanguageController::CheckText(eng::Object& o) {
    if (o.get_component<eng::Text>()) {
        TextLanguage* tl = o.get_component<TextLanguage>();
        // One that is already there is reused, so a second SwapAll does not add another.
        if (!tl) tl = o.add_component<TextLanguage>();
        tl->SetLang(langsAvailable);
        langs.emplace_back(tl);
    }
    for (const eng::Transform* c : o.transform().children()) CheckText(*c->object());
}

void LanguageController::SwapAll() {
    langs.clear();
    // Begins with the children, so a text on the controller's own object is not collected.
    for (const eng::Transform* c : transform().children()) CheckText(*c->object());
    curtxt = 0;
    if (static_cast<int>(langTranslation.size()) < langsAvailable)
        langTranslation.assign(static_cast<size_t>(std::max(langsAvailable, 0)), std::string());
    TextLanguage* first = langs.empty() ? nullptr : langs.front().get();
    if (!first) return;
    for (int i = 0; i < langsAvailable; ++i) lc_set(langTranslation, i, lc_entry(first->LanguageText, i));
    curGo = first->object();
}

void LanguageController::SetText() {
    if (langs.empty()) return;
    // curtxt is a public field and can hold any number; with 3 texts, 9 becomes 2.
    curtxt = std::clamp(curtxt, 0, static_cast<int>(langs.size()) - 1);
    if (TextLanguage* t = langs[static_cast<size_t>(curtxt)].get()) {
        t->multilang = multilangtxt;
        if (multilangtxt) {
            lc_set(t->LanguageText, 0, lc_entry(langTranslation, 0));
        } else {
            for (int i = 0; i < langsAvailable; ++i) {
                const std::string e = lc_entry(langTranslation, i);
                lc_set(t->LanguageText, i, e);
                // Entry 0 was written in the first pass, so the key follows its edited form:
                // "Play" is saved under "Play0", "Play1" and so on.
                if (!e.empty()) store_->SetString(lc_entry(t->LanguageText, 0) + std::to_string(i), e);
            }
        }
    }
    // After the last text it goes back to the first.
    curtxt = curtxt + 1 >= static_cast<int>(langs.size()) ? 0 : curtxt + 1;
    Refresh();
}

void LanguageController::Refresh() {
    if (langs.empty()) return;
    curtxt = std::clamp(curtxt, 0, static_cast<int>(langs.size()) - 1);
    TextLanguage* t = langs[static_cast<size_t>(curtxt)].get();
    if (!t) return;
    multilangtxt = t->multilang;
    const std::string source = lc_entry(t->LanguageText, 0);
    if (t->multilang) {
        lc_set(langTranslation, 0, source);
    } else {
        // SetText saves a key ending in "0" whenever entry 0 is not empty, so finding it means
        // this text was saved before.
        const bool working = store_->HasKey(source + "0");
        for (int i = 0; i < langsAvailable; ++i) {
            lc_set(langTranslation, i, lc_entry(t->LanguageText, i));
            // Entries the text already has win over the store; only empty ones are filled.
            if (!lc_entry(langTranslation, i).empty()) continue;
            if (working) {
                lc_set(langTranslation, 0, source);
                lc_set(langTranslation, i, store_->GetString(source + std::to_string(i), ""));
                // Nothing is saved for this language either, so the source text goes to the
                // clipboard.
                if (lc_entry(langTranslation, i).empty() && eng::has_engine())
                    eng::engine().clipboard().set_text(lc_entry(langTranslation, 0));
            } else if (lc_chars(source) < 5) {
                // A source under five characters, such as "OK", is taken over unchanged where a
                // language has no entry.
                lc_set(langTranslation, i, source);
            }
        }
    }
    curGo = t->object();
}

}  // namespace game
