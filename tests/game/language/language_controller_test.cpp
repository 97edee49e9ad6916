// The authoring aid: the walk over a subtree, working translations under entry 0 plus the
// language index in its own store, the step past the last text, and the refresh's fallbacks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/store.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/widgets.h"
#include "game/language/LanguageController.h"
#include "game/language/TextLanguage.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using game::LanguageController;
using game::TextLanguage;

// A controller on a root object, in a scene with its own store file. Tests add texts under the
// root and then call SwapAll, which collects them.
class Controller : public test::GameSceneFixture {
protected:
    // The scene has to exist before the root is created in it. Three languages is fewer than the
    // translation lists can hold, so tests can tell entries in use from spare ones.
    Controller() {
        use_store_file();
        new_scene();
        root = scene().create_object("Texts");
        lc = root->add_component<LanguageController>();
        lc->langsAvailable = 3;
    }
    // The parent is required, because its transform is used straight away.
    eng::Object* text(const std::string& name, const std::string& t, eng::Object* parent) {
        eng::Object* o = scene().create_object(name, &parent->transform());
        o->add_component<eng::Text>()->text = t;
        return o;
    }
    // Each entry is followed to its object, so this is for walks whose texts still exist.
    std::vector<std::string> walk_names() const {
        std::vector<std::string> out;
        for (const auto& t : lc->langs) out.push_back(t->object()->name());
        return out;
    }
    eng::Object* root = nullptr;
    LanguageController* lc = nullptr;
};

// The controller's own object is left out although it has a text, and Plain is not listed but its
// child B1 is still reached. The walk also gives each text a TextLanguage with eight entries,
// whatever langsAvailable says, and selects the first text.
TEST_F(Controller, SwapAllWalksDepthFirstEachObjectBeforeItsChildren) {
    root->add_component<eng::Text>()->text = "Root";
    eng::Object* a = text("A", "Play", root);
    text("A1", "Quit", a);
    eng::Object* plain = scene().create_object("Plain", &root->transform());
    text("B1", "Back", plain);
    text("C", "Help", root);
    lc->SwapAll();
    EXPECT_EQ(walk_names(), (std::vector<std::string>{"A", "A1", "B1", "C"}));
    EXPECT_EQ(root->get_component<TextLanguage>(), nullptr);
    EXPECT_EQ(lc->curtxt, 0);
    EXPECT_EQ(lc->curGo.get(), a);
    EXPECT_EQ(lc->langTranslation[0], "Play");
    EXPECT_EQ(a->get_component<TextLanguage>()->LanguageText.size(), 8u);
}

TEST_F(Controller, SetTextKeepsWorkingTranslationsInItsOwnStoreOnly) {
    // A text "Map" would write "Map0", the key of a saved map slot.
    engine().store().SetString("Map0", "saved map");
    text("Label", "Map", root);
    lc->SwapAll();
    // The third entry is empty, so it must leave no key behind: Map0 and Map1 are written, Map2 is
    // not.
    lc->langTranslation = {"Map", "Карта", ""};
    lc->SetText();
    EXPECT_EQ(engine().store().GetString("Map0"), "saved map");
    EXPECT_FALSE(engine().store().HasKey("Map1"));
    EXPECT_EQ(lc->store().GetString("Map0"), "Map");
    EXPECT_EQ(lc->store().GetString("Map1"), "Карта");
    EXPECT_FALSE(lc->store().HasKey("Map2"));
    EXPECT_EQ(lc->langs[0]->LanguageText[1], "Карта");
}

// SetText saves the current text and moves to the next one. With two texts the index goes 0, 1, 0,
// and the fields are loaded again from the text it returns to.
TEST_F(Controller, SetTextPastTheLastTextWrapsToTheFirst) {
    text("A", "First", root);
    text("B", "Second", root);
    lc->SwapAll();
    lc->SetText();
    EXPECT_EQ(lc->curtxt, 1);
    EXPECT_EQ(lc->curGo->name(), "B");
    lc->SetText();
    EXPECT_EQ(lc->curtxt, 0);
    EXPECT_EQ(lc->curGo->name(), "A");
    EXPECT_EQ(lc->langTranslation[0], "First");
}

// The other entries are dropped rather than copied, and nothing goes to the working store, as a
// text shown the same in each language has no translations to keep.
TEST_F(Controller, AMultilangTextTakesOnlyItsFirstEntry) {
    eng::Object* a = text("A", "Rubble", root);
    lc->SwapAll();
    lc->multilangtxt = true;
    lc->langTranslation = {"Rubble!", "Щебень", "Schutt"};
    lc->SetText();
    const TextLanguage* tl = a->get_component<TextLanguage>();
    EXPECT_TRUE(tl->multilang);
    EXPECT_EQ(tl->LanguageText[0], "Rubble!");
    EXPECT_EQ(tl->LanguageText[1], "");
    EXPECT_FALSE(lc->store().HasKey("Rubble!0"));
}

TEST_F(Controller, RefreshTakesWorkingTranslationsAndCopiesWhatIsStillMissing) {
    text("A", "Restart level", root);
    lc->store().SetString("Restart level0", "Restart level");
    lc->store().SetString("Restart level1", "Заново");
    // The clipboard is emptied first, so the text found in it at the end must have come from
    // Refresh.
    engine().clipboard().set_text("");
    lc->SwapAll();
    lc->Refresh();
    // Index 1 has a stored translation and is filled in. Index 2 has none, so it stays empty and
    // the source text goes to the clipboard.
    EXPECT_EQ(lc->langTranslation[1], "Заново");
    EXPECT_EQ(lc->langTranslation[2], "");
    EXPECT_EQ(engine().clipboard().text(), "Restart level");
}

// The three characters of 60% are copied into the three available languages and the other six of
// the nine entries stay empty. Power is longer and gets no such copy.
TEST_F(Controller, RefreshFillsShortTextsWithoutWorkingTranslations) {
    text("Num", "60%", root);
    text("Word", "Power", root);
    lc->SwapAll();
    lc->Refresh();
    EXPECT_EQ(lc->langTranslation, (std::vector<std::string>{"60%", "60%", "60%", "", "", "", "", "", ""}));
    // Setting the index by hand is enough, because Refresh reads the current text from it.
    lc->curtxt = 1;
    lc->Refresh();
    EXPECT_EQ(lc->langTranslation[1], "");
}

// With nothing collected, the calls must neither index into the empty list nor write a key.
TEST_F(Controller, AnEmptySubtreeDoesNothing) {
    lc->SwapAll();
    lc->SetText();
    lc->Refresh();
    EXPECT_TRUE(lc->langs.empty());
    EXPECT_EQ(lc->curtxt, 0);
    EXPECT_FALSE(lc->curGo);
    EXPECT_TRUE(lc->store().list().empty());
}

TEST_F(Controller, ARemovedTextIsSkipped) {
    eng::Object* a = text("A", "Gone", root);
    lc->SwapAll();
    scene().destroy(a);
    // The frame lets the destruction take effect, so the list still holds an entry whose object is
    // gone when SetText and Refresh run.
    run_frames(1);
    lc->SetText();
    lc->Refresh();
    EXPECT_EQ(lc->curtxt, 0);
}

}  // namespace
