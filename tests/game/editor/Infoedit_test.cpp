// Which attach faces a placed block offers: its own classification when placed, and Change.
#include "game/editor/Infoedit.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/json_asset.h"
#include "engine/data/scene_file.h"
#include "game/editor/Buildpref.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using game::Infoedit;

class InfoeditTest : public test::GameSceneFixture {
protected:
    InfoeditTest() {
        // An edit block template: the matching faces shown, the alternative ones hidden.
        template_ = scene().create_object("Edit block");
        template_->set_tag("wall");
        eng::Object* matching = scene().create_object("Faces", &template_->transform());
        eng::Object* alternative = scene().create_object("Turned faces", &template_->transform());
        alternative->set_active(false);
        auto* info = template_->add_component<Infoedit>();
        info->rots = {eng::Ref<eng::Object>(matching), eng::Ref<eng::Object>(alternative)};
    }

    // A block placed with `rotation`, as the editor places one.
    Infoedit* place(const eng::quat& rotation) {
        return scene().instantiate(*template_, {0, 11, 0}, rotation)->get_component<Infoedit>();
    }
    static bool shows(const Infoedit* b, int set) { return b->rots[set]->active_self(); }
    // The alternative set's turn about its own right axis, in degrees.
    static float alternative_turn(const Infoedit* b) {
        return eng::euler_angles(b->rots[1]->transform().local_rotation()).x;
    }

    eng::Object* template_;
};

TEST_F(InfoeditTest, AnUprightBlockKeepsItsTemplatesFaces) {
    Infoedit* b = place(eng::quat(1, 0, 0, 0));
    EXPECT_TRUE(shows(b, 0));
    EXPECT_FALSE(shows(b, 1));
    EXPECT_FALSE(b->inrot);
    EXPECT_FALSE(b->uprt || b->sdrt || b->cicrot);
}

TEST_F(InfoeditTest, ABlockPlacedSidewaysShowsItsOwnFacesWithTheOthersTurned) {
    Infoedit* b = place(eng::angle_axis(90, {0, 1, 0}));
    EXPECT_TRUE(b->sdrt);
    EXPECT_FALSE(b->uprt);
    EXPECT_EQ(b->axrot, (game::TurnedAxes{false, true, false}));
    EXPECT_TRUE(shows(b, 0));
    EXPECT_FALSE(shows(b, 1));
    EXPECT_TRUE(b->inrot);
    EXPECT_NEAR(alternative_turn(b), 90, 1e-3);
}

TEST_F(InfoeditTest, ABlockTippedForwardTurnsNothing) {
    Infoedit* b = place(eng::angle_axis(90, {1, 0, 0}));
    EXPECT_TRUE(b->cicrot);
    EXPECT_TRUE(shows(b, 0));
    EXPECT_FALSE(b->inrot);
}

TEST_F(InfoeditTest, ChangeTurnsTheAlternativeFacesOnceAndBack) {
    Infoedit* b = place(eng::quat(1, 0, 0, 0));
    // The ghost on its side: an upright block offers its alternative faces, turned.
    b->Change(true, false);
    EXPECT_TRUE(shows(b, 1));
    EXPECT_FALSE(shows(b, 0));
    EXPECT_TRUE(b->inrot);
    EXPECT_NEAR(alternative_turn(b), 90, 1e-3);
    b->Change(true, false);
    EXPECT_NEAR(alternative_turn(b), 90, 1e-3) << "the same call twice turns once";

    // Upright again: the matching faces, the others left as they stand.
    b->Change(false, false);
    EXPECT_TRUE(shows(b, 0));
    EXPECT_TRUE(b->inrot);

    // Sideways ghost: the alternative faces, untilted.
    b->Change(false, true);
    EXPECT_TRUE(shows(b, 1));
    EXPECT_FALSE(b->inrot);
    EXPECT_NEAR(glm::angle(b->rots[1]->transform().local_rotation()), 0, 1e-2);
}

TEST_F(InfoeditTest, ABlockGivenItsInfoeditOnLoadingIgnoresChange) {
    eng::Object* bare = scene().create_object("Loaded block");
    auto* info = bare->add_component<Infoedit>();
    info->rots.clear();
    info->Change(true, true);
    info->rots = std::vector<eng::Ref<eng::Object>>(2);
    info->Change(false, true);
    EXPECT_FALSE(info->inrot);
}

}  // namespace

namespace {

// An edit block as a template file describes it: its record, its two face sets by id.
constexpr const char* kEditBlockFile = R"({"objects": [
  {"id": 1, "name": "Edit plank", "tag": "wall",
   "components": [{"type": "Buildpref", "mat": 4},
                  {"type": "Infoedit", "rots": [{"id": 2}, {"id": 3}]},
                  {"type": "BoxCollider", "size": [2, 0.5, 1]}],
   "children": [{"id": 2, "name": "Faces"},
                {"id": 3, "name": "Turned faces", "active": false}]}]})";

class EditBlockFile : public test::GameSceneFixture {};

TEST_F(EditBlockFile, LoadsItsRecordAndFacesAndAPlacedCopyClassifiesItself) {
    engine().set_scene(eng::build_scene(eng::parse_json_text(kEditBlockFile, "edit_plank.json"), "edit_plank.json",
                                        engine().templates()));
    eng::Object* edit = scene().find_with_tag("wall");
    ASSERT_NE(edit, nullptr);
    const auto* pref = edit->get_component<game::Buildpref>();
    ASSERT_NE(pref, nullptr);
    EXPECT_EQ(pref->type, 0) << "\"type\" names the component in a file; the editor sets it";
    EXPECT_EQ(pref->mat, 4);

    eng::Object* placed = scene().instantiate(*edit, {0, 11, 0}, eng::angle_axis(90, {0, 0, 1}));
    auto* info = placed->get_component<Infoedit>();
    ASSERT_EQ(info->rots[1]->transform().parent(), &placed->transform()) << "faces remapped to the copy";
    EXPECT_TRUE(info->uprt);
    EXPECT_TRUE(info->inrot);
    EXPECT_TRUE(info->rots[0]->active_self());
    EXPECT_FALSE(info->rots[1]->active_self());
    EXPECT_FALSE(edit->get_component<Infoedit>()->inrot) << "the template stays as it was";
}

}  // namespace
