/*
 * Keeps the scene's texts, dropdowns and input fields in one language. Start runs translate_new
 * over the scene's roots, which gives texts their table row and records the English of lists and
 * fields; LangApply follows after a short wait. ChangeLanguage, LangApply and use_system_language
 * all end in show, which does the switching. It translates lists and fields from the recorded
 * English, because what they display may already be in another language.
 */
#include "game/language/LanguageManager.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "game/language/LanguageChooser.h"
#include "game/language/TextLanguage.h"
#include "game/language/language_index.h"
#include "game/language/strings_table.h"
#include "game/language/tr.h"

namespace game {

namespace {

constexpr const char* kLangKey = "LangNum";
// Real seconds from the scene's start to LangApply: game time may be stopped (a menu, a prompt).
constexpr double kApplyDelay = 0.05;

}  // namespace

void LanguageManager::describe(eng::Describe<LanguageManager>& d) {
    RUBBLE_FIELD(d, langNum);
    RUBBLE_METHOD(d, ChangeLanguage);
    RUBBLE_METHOD(d, LangApply);
}

int system_language_index() { return language_for_locale(eng::engine().system_language()); }

int stored_language() {
    const eng::Store& st = eng::engine().store();
    if (!st.HasKey(kLangKey)) return -1;
    const int v = st.GetInt(kLangKey, -1);
    // A number outside 0..7 counts as no choice, so callers can use any result from 0 up as an
    // index.
    return v >= 0 && v < kLanguageCount ? v : -1;
}

void LanguageManager::Awake() { LM = this; }

void LanguageManager::OnDestroy() {
    // Another manager may have put itself in LM by now, and its pointer must stay.
    if (LM == this) LM = nullptr;
}

void LanguageManager::Start() {
    for (eng::Object* r : scene().roots()) translate_new(*r);
    start_sequence(apply_soon());
}

eng::Seq LanguageManager::apply_soon() {
    co_await eng::wait_real(kApplyDelay);
    LangApply();
}

void LanguageManager::translate_new(eng::Object& root) {
    const StringsTable& table = strings_table();
    std::vector<eng::Object*> objs{&root};
    // Walks by index because push_back may move the vector's storage while the list grows to hold
    // all descendants.
    for (size_t i = 0; i < objs.size(); ++i)
        for (const eng::Transform* c : objs[i]->transform().children()) objs.push_back(c->object());
    for (eng::Object* o : objs) {
        // A text that already has a TextLanguage keeps its own entries.
        if (eng::Text* t = o->get_component<eng::Text>(); t && !o->get_component<TextLanguage>()) {
            if (const std::vector<std::string>* row = table.find(t->text)) {
                auto* tl = o->add_component<TextLanguage>();
                tl->LanguageText = *row;
                tl->set_from_table(true);
            }
        }
        if (eng::Dropdown* d = o->get_component<eng::Dropdown>()) {
            bool any = false;
            for (const std::string& s : d->options) any = any || table.find(s);
            // Copied before the loop below overwrites the options. One option found in the table
            // is enough to record the whole list.
            if (any) lists_.push_back({d, d->options});
            if (any && langNum > 0)
                for (std::string& s : d->options) s = tr(s);
        }
        if (eng::InputField* f = o->get_component<eng::InputField>())
            if (table.find(f->placeholder) || table.find(f->invalidText)) {
                // The English is recorded first here too, since the next lines replace it.
                fields_.push_back({f, f->placeholder, f->invalidText, f->tooLargeText, f->refusedKeyText});
                if (!f->placeholder.empty()) f->placeholder = tr(f->placeholder);
                f->invalidText = tr(f->invalidText);
                f->tooLargeText = tr(f->tooLargeText);
                f->refusedKeyText = tr(f->refusedKeyText);
            }
    }
}

void LanguageManager::AddText(TextLanguage* TL) {
    // TextLanguage calls this from its Start and then takes on langNum itself, so a text that
    // registers after LangApply still shows the right language.
    if (TL) textes.emplace_back(TL);
}

void LanguageManager::show(int lng) {
    langNum = lng;
    for (const eng::Ref<TextLanguage>& t : textes)
        if (TextLanguage* tl = t.get()) tl->ChangeLanguage(lng);
    for (const ListTexts& l : lists_) {
        eng::Dropdown* d = l.list.get();
        // When code has since changed the number of options, positions no longer match the
        // recorded English, so the list is left alone.
        if (!d || d->options.size() != l.english.size()) continue;
        for (size_t i = 0; i < l.english.size(); ++i) d->options[i] = tr(l.english[i]);
    }
    for (const FieldTexts& f : fields_) {
        eng::InputField* field = f.field.get();
        if (!field) continue;
        if (!f.placeholder.empty()) field->placeholder = tr(f.placeholder);
        field->invalidText = tr(f.invalid);
        field->tooLargeText = tr(f.too_large);
        field->refusedKeyText = tr(f.refused_key);
    }
    for (eng::Object* o : scene().objects())
        if (LanguageChooser* c = o->get_component<LanguageChooser>()) c->show_choice();
}

void LanguageManager::ChangeLanguage(int lng) {
    // Stored before show, because show ends with the choosers reading the stored choice; the other
    // way round they would display the previous one.
    eng::engine().store().SetInt(kLangKey, lng);
    show(lng);
}

void LanguageManager::LangApply() {
    const int stored = stored_language();
    ChangeLanguage(stored >= 0 ? stored : system_language_index());
}

void LanguageManager::use_system_language() {
    // Deleted first for the same reason: the choosers then find no choice and go to "System
    // default".
    eng::engine().store().DeleteKey(kLangKey);
    show(system_language_index());
}

}  // namespace game
