// The scene's language: the stored choice or the system's language on real time, texts switched
// in registration order, empty entries keeping the language shown before, and the table's texts
// translated without translations in the scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "game/language/LanguageChooser.h"
#include "game/language/LanguageManager.h"
#include "game/language/TextLanguage.h"
#include "game/language/language_index.h"
#include "game/language/local_number.h"
#include "game/language/tr.h"
#include "tests/support/case_name.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using game::LanguageManager;
using game::TextLanguage;

// The position in this list is the language index used throughout: 0 English, 1 Russian, 2 German,
// 3 French, 4 Spanish, 5 Portuguese, 6 Japanese, 7 Chinese.
const std::vector<std::string> kPlay = {"Play", "Играть", "Spielen", "Jouer", "Jugar", "Jogar", "プレイ", "开始"};

// Tests set the system language or the stored choice first, then build a scene, then call apply().
// The gap between the last two lets them look at a text before any language has been chosen.
class Languages : public test::GameSceneFixture {
protected:
    Languages() { use_store_file(); }

    // A scene with a manager and one text carrying `entries`, started but before LangApply.
    eng::Text* scene_with_text(const std::vector<std::string>& entries, const std::string& authored = "Play") {
        // Each call starts a new scene, so a text pointer from an earlier call must be replaced by
        // the one returned here.
        new_scene();
        scene().create_object("Language")->add_component<LanguageManager>();
        eng::Object* o = scene().create_object("Label");
        eng::Text* t = o->add_component<eng::Text>();
        t->text = authored;
        o->add_component<TextLanguage>()->LanguageText = entries;
        // One frame runs the start steps, in which the text registers with the manager.
        run_frames(1);
        return t;
    }
    // Past LangApply, which waits 0.05 real seconds.
    void apply() { run_real_seconds(0.1); }
    // The store is fetched from the engine on each call, so no reference is kept across
    // reopen_store().
    eng::Store& store() { return engine().store(); }
};

TEST_F(Languages, FirstRunTakesTheSystemLanguageAndKeepsItWhenTheSystemChanges) {
    engine().set_system_language("de_DE");
    eng::Text* t = scene_with_text(kPlay);
    // The authored text is still shown here, which proves that the switch comes from LangApply and
    // not from the start step.
    EXPECT_EQ(t->text, "Play");
    apply();
    EXPECT_EQ(t->text, "Spielen");
    EXPECT_EQ(store().GetInt("LangNum", -1), 2);

    // Reopening the store makes the second half read the choice from the file. French as the new
    // system language would give index 3, so a result of 2 can only be the stored choice.
    reopen_store();
    engine().set_system_language("fr_FR");
    t = scene_with_text(kPlay);
    apply();
    EXPECT_EQ(t->text, "Spielen");
    EXPECT_EQ(store().GetInt("LangNum", -1), 2);
}

// A locale name as the system reports it and the language index it must lead to.
struct LocaleCase {
    const char* name;
    const char* locale;
    int index;
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class SystemLocales : public Languages, public ::testing::WithParamInterface<LocaleCase> {};

// The index is checked twice, as the stored number and through the text it selects from kPlay.
TEST_P(SystemLocales, MapByTheLanguageSubtagAndAreStored) {
    engine().set_system_language(GetParam().locale);
    eng::Text* t = scene_with_text(kPlay);
    apply();
    EXPECT_EQ(store().GetInt("LangNum", -1), GetParam().index);
    EXPECT_EQ(t->text, kPlay[static_cast<size_t>(GetParam().index)]);
}

// Only the part before the first separator counts, whether that is an underscore or a hyphen, and
// its case does not matter: RU_ru gives 1. Region, script and charset are ignored, so the three
// Chinese forms all give 7. An unsupported language, C, POSIX and an empty name fall back to 0.
INSTANTIATE_TEST_SUITE_P(Table, SystemLocales,
                         ::testing::Values(LocaleCase{"German", "de_DE", 2}, LocaleCase{"Korean", "ko_KR", 0},
                                           LocaleCase{"Brazilian", "pt_BR", 5}, LocaleCase{"Taiwanese", "zh_TW", 7},
                                           LocaleCase{"SimplifiedChinese", "zh-Hans-CN", 7},
                                           LocaleCase{"BareChinese", "zh", 7}, LocaleCase{"C", "C", 0},
                                           LocaleCase{"Posix", "POSIX", 0}, LocaleCase{"None", "", 0},
                                           LocaleCase{"JapaneseWithCharset", "ja_JP.UTF-8", 6},
                                           LocaleCase{"RussianUpperCase", "RU_ru", 1},
                                           LocaleCase{"MexicanSpanish", "es_MX", 4},
                                           LocaleCase{"FrenchCanadian", "fr-CA", 3},
                                           LocaleCase{"AmericanEnglish", "en_US", 0}),
                         [](const ::testing::TestParamInfo<LocaleCase>& tp) { return test::case_name(tp.param.name); });

// A number that may sit in the store under LangNum but names no language.
struct StoredCase {
    const char* name;
    int stored;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredOutsideTheLanguages : public Languages, public ::testing::WithParamInterface<StoredCase> {};

// Valid indices run from 0 to 7, so 8 is the first one past the end. A bad number is not clamped
// to the nearest language: the system's Russian is used, and its index 1 replaces the bad value in
// the store.
TEST_P(StoredOutsideTheLanguages, CountAsAbsent) {
    store().SetInt("LangNum", GetParam().stored);
    engine().set_system_language("ru_RU");
    eng::Text* t = scene_with_text(kPlay);
    apply();
    EXPECT_EQ(t->text, "Играть");
    EXPECT_EQ(store().GetInt("LangNum", -1), 1);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredOutsideTheLanguages,
                         ::testing::Values(StoredCase{"Eight", 8}, StoredCase{"Large", 1000}, StoredCase{"MinusOne", -1},
                                           StoredCase{"MinusFive", -5}),
                         [](const ::testing::TestParamInfo<StoredCase>& tp) { return test::case_name(tp.param.name); });

// Were the string read as a number, 2 would give German; the Spanish text shows that the system
// language was used.
TEST_F(Languages, AStoredStringIsNoChoice) {
    store().SetString("LangNum", "2");
    engine().set_system_language("es_ES");
    eng::Text* t = scene_with_text(kPlay);
    apply();
    EXPECT_EQ(t->text, "Jugar");
}

TEST_F(Languages, LangApplyRunsOnRealTimeWhileGameTimeIsStopped) {
    engine().set_system_language("ja_JP");
    eng::Text* t = scene_with_text(kPlay);
    // The scale drops to 0 after the start frame, while LangApply is still waiting. A wait counted
    // in game time would never end here.
    engine().time().set_scale(0);
    apply();
    EXPECT_EQ(t->text, "プレイ");
}

TEST_F(Languages, AnEmptyEntryKeepsTheLanguageShownBefore) {
    std::vector<std::string> entries = kPlay;
    // The French entry is emptied, while its index stays valid.
    entries[3].clear();
    eng::Text* t = scene_with_text(entries);
    apply();
    LanguageManager::LM->ChangeLanguage(1);
    // Russian is shown first, so the kept text can be told from the authored Play. The choice
    // itself still moves on: the store holds 3 while this text stays Russian.
    LanguageManager::LM->ChangeLanguage(3);
    EXPECT_EQ(t->text, "Играть");
    EXPECT_EQ(store().GetInt("LangNum", -1), 3);
}

// The component takes itself off its object and is not left in the manager's list, so a later
// language change cannot reach the text, even though a Russian entry was given.
TEST_F(Languages, AMultilangTextKeepsItsAuthoredTextAndLeaves) {
    new_scene();
    scene().create_object("Language")->add_component<LanguageManager>();
    eng::Object* o = scene().create_object("Title");
    o->add_component<eng::Text>()->text = "Rubble";
    auto* tl = o->add_component<TextLanguage>();
    tl->multilang = true;
    tl->LanguageText = {"Rubble", "Щебень"};
    run_frames(2);
    apply();
    LanguageManager::LM->ChangeLanguage(1);
    EXPECT_EQ(o->get_component<eng::Text>()->text, "Rubble");
    EXPECT_EQ(o->get_component<TextLanguage>(), nullptr);
    EXPECT_TRUE(LanguageManager::LM->textes.empty());
}

// A TextLanguage on an object without a text has nothing to switch. It must remove itself and not
// register, or the manager would later call a component that is gone.
TEST_F(Languages, WithoutATextElementTheComponentLeavesUnregistered) {
    new_scene();
    scene().create_object("Language")->add_component<LanguageManager>();
    eng::Object* o = scene().create_object("Empty");
    o->add_component<TextLanguage>();
    run_frames(2);
    EXPECT_EQ(o->get_component<TextLanguage>(), nullptr);
    EXPECT_TRUE(LanguageManager::LM->textes.empty());
}

// An index passed to the component and the entry it must show.
struct ClampCase {
    const char* name;
    int lang;
    const char* shown;
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class IndexClamp : public Languages, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(IndexClamp, StaysInsideTheArray) {
    eng::Text* t = scene_with_text({"Play", "Играть", "Spielen"});
    // The call goes straight to the component, past the manager, so the clamp tested is the
    // component's own. With three entries, 7 becomes 2 and -4 becomes 0.
    t->object()->get_component<TextLanguage>()->ChangeLanguage(GetParam().lang);
    EXPECT_EQ(t->text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Indices, IndexClamp,
                         ::testing::Values(ClampCase{"Past", 7, "Spielen"}, ClampCase{"Last", 2, "Spielen"},
                                           ClampCase{"Negative", -4, "Play"}),
                         [](const ::testing::TestParamInfo<ClampCase>& tp) { return test::case_name(tp.param.name); });

// Clamping has no valid index to fall back on in an empty list, so both calls must return without
// reading an entry, and SetLang(0) must not add one.
TEST_F(Languages, AnEmptyArrayDoesNothing) {
    eng::Text* t = scene_with_text({});
    auto* tl = t->object()->get_component<TextLanguage>();
    tl->ChangeLanguage(3);
    tl->SetLang(0);
    apply();
    EXPECT_EQ(t->text, "Play");
    EXPECT_TRUE(tl->LanguageText.empty());
}

// Both ways to a translation are checked without a manager: the component keeps the authored text,
// and tr returns the key it was given.
TEST_F(Languages, WithoutAManagerTextsStayAsAuthored) {
    new_scene();
    eng::Object* o = scene().create_object("Label");
    o->add_component<eng::Text>()->text = "Play";
    o->add_component<TextLanguage>()->LanguageText = kPlay;
    run_frames(2);
    apply();
    EXPECT_EQ(o->get_component<eng::Text>()->text, "Play");
    EXPECT_EQ(game::tr("Play"), "Play");
}

TEST_F(Languages, SetLangGrowsTheArrayKeepingTranslationsAndPlainsTheFont) {
    eng::Text* t = scene_with_text({"Old", "Старый", "Alt"});
    // The shown text now differs from entry 0, so the next check can tell which of the two SetLang
    // keeps.
    t->text = "Fresh";
    t->fontStyle = eng::FontStyle::BoldAndItalic;
    auto* tl = t->object()->get_component<TextLanguage>();
    tl->SetLang(8);
    // Entry 0 takes the text on screen, entries 1 and 2 are kept, and the list is filled up to
    // eight with empty strings.
    EXPECT_EQ(tl->LanguageText, (std::vector<std::string>{"Fresh", "Старый", "Alt", "", "", "", "", ""}));
    EXPECT_EQ(t->fontStyle, eng::FontStyle::Normal);
    // Fewer than six languages leave the style alone.
    t->fontStyle = eng::FontStyle::Bold;
    // Asking for five languages must not shorten the list, since that would throw away
    // translations already entered.
    tl->SetLang(5);
    EXPECT_EQ(tl->LanguageText.size(), 8u);
    EXPECT_EQ(t->fontStyle, eng::FontStyle::Bold);
}

// LangApply is over when this text appears, so its own start step has to show the current language
// and add it to the manager's list.
TEST_F(Languages, TextsStartedAfterLangApplyShowTheLanguageAtOnce) {
    engine().set_system_language("de_AT");
    scene_with_text(kPlay);
    apply();
    eng::Object* late = scene().create_object("Late");
    late->add_component<eng::Text>()->text = "Play";
    late->add_component<TextLanguage>()->LanguageText = kPlay;
    run_frames(1);
    EXPECT_EQ(late->get_component<eng::Text>()->text, "Spielen");
    ASSERT_EQ(LanguageManager::LM->textes.size(), 2u);
}

// The strings table translates texts the scene carries no translation for.
class TableTexts : public Languages {
protected:
    // The text is set before the object is switched off, so a hidden object already carries its
    // words when the scene starts.
    eng::Object* add_text(const std::string& name, const std::string& text, bool active = true) {
        eng::Object* o = scene().create_object(name);
        o->add_component<eng::Text>()->text = text;
        o->set_active(active);
        return o;
    }
    // Call this once the scene's objects are in place: the frame runs their start steps, and the
    // wait after it carries the manager past LangApply.
    void start_scene() {
        run_frames(1);
        apply();
    }
};

// The hidden text is not checked until it is shown, a frame after being switched on. The count
// 3/12 has no entry in the table, so it gets no component at all and keeps its text. Going back to
// language 0 returns the English words, which are the table's keys.
TEST_F(TableTexts, AreTranslatedInactiveOnesWhenShownAndUnknownOnesLeftAlone) {
    engine().set_system_language("fr_FR");
    new_scene();
    scene().create_object("Language")->add_component<LanguageManager>();
    eng::Object* cont = add_text("Continue", "Continue");
    eng::Object* hidden = add_text("Hidden", "Quit the game?", false);
    eng::Object* unknown = add_text("Count", "3/12");
    start_scene();
    EXPECT_EQ(cont->get_component<eng::Text>()->text, "Continuer");
    EXPECT_EQ(unknown->get_component<eng::Text>()->text, "3/12");
    EXPECT_EQ(unknown->get_component<TextLanguage>(), nullptr);
    hidden->set_active(true);
    run_frames(1);
    EXPECT_EQ(hidden->get_component<eng::Text>()->text, "Quitter le jeu ?");
    LanguageManager::LM->ChangeLanguage(0);
    EXPECT_EQ(cont->get_component<eng::Text>()->text, "Continue");
    EXPECT_EQ(hidden->get_component<eng::Text>()->text, "Quit the game?");
}

TEST_F(TableTexts, ATextShownLaterIsInTheLanguageInTheFrameItIsShown) {
    engine().set_system_language("ru_RU");
    new_scene();
    scene().create_object("Language")->add_component<LanguageManager>();
    eng::Object* prompt = add_text("Prompt", "Enjoying Rubble?", false);
    start_scene();
    // Shown by a handler or a late step: the frame's drawing comes before its next start steps.
    prompt->set_active(true);
    // No frame has run since the text was switched on, so the translation must have happened
    // inside set_active itself. The frame that follows runs the start step, which must not
    // translate or register the text a second time.
    EXPECT_EQ(prompt->get_component<eng::Text>()->text, "Нравится Rubble?");
    run_frames(1);
    EXPECT_EQ(prompt->get_component<eng::Text>()->text, "Нравится Rubble?");
    ASSERT_EQ(LanguageManager::LM->textes.size(), 1u) << "registered once, by its start step";
}

TEST_F(TableTexts, ATextCodeReplacedIsNotTurnedBack) {
    new_scene();
    scene().create_object("Language")->add_component<LanguageManager>();
    eng::Object* status = add_text("Status", "Ready");
    start_scene();
    // Code now owns this text, so it no longer holds what the table translated. A language change
    // must leave it alone instead of bringing back Ready or its German form.
    status->get_component<eng::Text>()->text = "Reloading 2.0 s";
    LanguageManager::LM->ChangeLanguage(2);
    EXPECT_EQ(status->get_component<eng::Text>()->text, "Reloading 2.0 s");
}

// Options are translated one by one: 2x has no translation and stays, and Normal is the same word
// in German. The field's three messages are never set here, so they are the field's own defaults.
// Changing back must restore the English words exactly, so the originals cannot be lost on the
// way.
TEST_F(TableTexts, OptionListsAndFieldTextsFollowTheLanguage) {
    new_scene();
    scene().create_object("Language")->add_component<LanguageManager>();
    auto* list = scene().create_object("List")->add_component<eng::Dropdown>();
    list->options = {"Low", "Normal", "2x"};
    auto* field = scene().create_object("Field")->add_component<eng::InputField>();
    start_scene();
    LanguageManager::LM->ChangeLanguage(2);
    EXPECT_EQ(list->options, (std::vector<std::string>{"Niedrig", "Normal", "2x"}));
    EXPECT_EQ(field->invalidText, "Keine Zahl");
    EXPECT_EQ(field->tooLargeText, "Zu groß");
    EXPECT_EQ(field->refusedKeyText, "Nur Zahlen");
    LanguageManager::LM->ChangeLanguage(0);
    EXPECT_EQ(list->options, (std::vector<std::string>{"Low", "Normal", "2x"}));
    EXPECT_EQ(field->invalidText, "Not a number");
    EXPECT_EQ(field->tooLargeText, "Too large");
    EXPECT_EQ(field->refusedKeyText, "Numbers only");
}

// This panel is built after the manager has gone through the scene, so it must be handed over
// explicitly. translate_new takes the root of the new UI and reaches the text and the list below
// it.
TEST_F(TableTexts, UiMadeLaterIsTranslatedWhenHandedToTheManager) {
    engine().set_system_language("de_CH");
    new_scene();
    scene().create_object("Language")->add_component<LanguageManager>();
    start_scene();
    eng::Object* panel = scene().create_object("Panel");
    eng::Object* back = scene().create_object("Back", &panel->transform());
    back->add_component<eng::Text>()->text = "Back";
    auto* list = scene().create_object("List", &panel->transform())->add_component<eng::Dropdown>();
    list->options = {"Low", "High"};
    // The children and their texts are complete before this call, because it works on what the
    // panel holds at that moment.
    LanguageManager::LM->translate_new(*panel);
    run_frames(1);
    EXPECT_EQ(back->get_component<eng::Text>()->text, "Zurück");
    EXPECT_EQ(list->options, (std::vector<std::string>{"Niedrig", "Hoch"}));
    // A second change shows that the new texts now follow the language, and were not translated
    // just once.
    LanguageManager::LM->ChangeLanguage(3);
    EXPECT_EQ(back->get_component<eng::Text>()->text, "Retour");
    EXPECT_EQ(list->options, (std::vector<std::string>{"Basse", "Haute"}));
}

TEST_F(TableTexts, CodeTextsFollowTheLanguageAndFillTheirNumber) {
    new_scene();
    scene().create_object("Language")->add_component<LanguageManager>();
    eng::Object* name = add_text("Map name", "");
    start_scene();
    LanguageManager::LM->ChangeLanguage(1);
    // The number is passed with a point and put in place of the braces, and its decimal mark then
    // follows the language: 0.5 becomes 0,5 in Russian.
    EXPECT_EQ(game::tr("Speed {}x", "0.5"), "Скорость 0,5x");
    EXPECT_EQ(game::tr("Not in the table"), "Not in the table");
    // The English key is given, not the Russian word. That lets the later change to Japanese start
    // from Castle, as the text on screen by then is no longer a key.
    game::set_text_tr(*name->get_component<eng::Text>(), "Castle");
    EXPECT_EQ(name->get_component<eng::Text>()->text, "Замок");
    run_frames(1);
    LanguageManager::LM->ChangeLanguage(6);
    EXPECT_EQ(name->get_component<eng::Text>()->text, "城");
}

TEST_F(TableTexts, NumbersTakeTheLanguagesDecimalMark) {
    new_scene();
    scene().create_object("Language")->add_component<LanguageManager>();
    eng::Object* preset = add_text("Preset", "0.3");
    start_scene();
    // Languages 1, 2 and 3 use a comma, and 0, 6 and 7 a point. The rows go from comma back to
    // point at language 6, so the preset text must be worked out from its authored 0.3 each time.
    const struct {
        int language;
        const char* speed;
        const char* preset;
    } cases[] = {
        {0, "Speed 0.3x", "0.3"},    {1, "Скорость 0,3x", "0,3"}, {2, "Tempo 0,3x", "0,3"},
        {3, "Vitesse 0,3x", "0,3"},  {6, "速度 0.3x", "0.3"},     {7, "速度 0.3x", "0.3"},
    };
    for (const auto& c : cases) {
        LanguageManager::LM->ChangeLanguage(c.language);
        EXPECT_EQ(game::tr("Speed {}x", "0.3"), c.speed);
        EXPECT_EQ(preset->get_component<eng::Text>()->text, c.preset);
    }
    LanguageManager::LM->ChangeLanguage(2);
    // Only a point between digits is a decimal point.
    EXPECT_EQ(game::local_number("12.50 m. 3.x .5"), "12,50 m. 3.x .5");
}

// The list has one more entry than there are languages, so option n stands for language n - 1 and
// option 0 for the system's choice. Portuguese is index 5 and therefore option 6.
TEST_F(Languages, TheOptionListOffersSystemDefaultFirst) {
    engine().set_system_language("pt_PT");
    scene_with_text(kPlay);
    auto* list = scene().create_object("Languages")->add_component<eng::Dropdown>();
    list->options = {"System default", "English", "Русский", "Deutsch", "Français", "Español", "Português", "日本語", "中文"};
    // The chooser sits on the same object as the list, whose options are filled in beforehand.
    auto* chooser = list->object()->add_component<game::LanguageChooser>();
    apply();
    // The automatic choice is stored, so the list shows it.
    EXPECT_EQ(list->value(), 6);
    chooser->Choose(8);
    EXPECT_EQ(store().GetInt("LangNum", -1), 7);
    EXPECT_EQ(list->value(), 8);
    // Choosing the system default removes the stored key rather than storing a special number. The
    // language is worked out again at once, giving 5, and the list stays on 0 instead of moving to
    // Portuguese.
    chooser->Choose(0);
    EXPECT_FALSE(store().HasKey("LangNum"));
    EXPECT_EQ(LanguageManager::LM->langNum, 5);
    EXPECT_EQ(list->value(), 0);
    // There are nine options, so 42 is out of range and must not create a key.
    chooser->Choose(42);
    EXPECT_FALSE(store().HasKey("LangNum"));
}

TEST(LanguageNames, AreTheirOwn) {
    EXPECT_STREQ(game::language_own_name(0), "English");
    EXPECT_STREQ(game::language_own_name(6), "日本語");
    // An index past the last language gives an empty string and not a null pointer; EXPECT_STREQ
    // treats the two as different.
    EXPECT_STREQ(game::language_own_name(8), "");
    EXPECT_STREQ(game::language_code(7), "zh");
}

}  // namespace
