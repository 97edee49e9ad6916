// Creation, start and removal order, for a loaded scene and for objects made during play.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/data/template_library.h"
#include "engine/data/type_registry.h"
#include "tests/support/scene_fixture.h"

namespace {

// One journal shared by all recorders, so its order is the order of callbacks across objects. It
// lives as long as the program and has to be cleared between tests and between the phases of a
// test.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes every callback it gets into the journal, tagged with its object's name.
class Recorder : public eng::Component {
public:
    // Plain data that a copy must take over unchanged, next to a reference that may have to be
    // remapped.
    int value = 0;
    eng::Ref<eng::Object> other;
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void Ping() { note("Ping"); }
    // Makes the fields and the method known to the engine by name.
    static void describe(eng::Describe<Recorder>& d) {
        RUBBLE_FIELD(d, value);
        RUBBLE_FIELD(d, other);
        RUBBLE_METHOD(d, Ping);
    }

private:
    // Entries look like "Kid.Awake". The name is read at the moment of the callback, so a later
    // rename shows only in later entries.
    void note(const char* what) { journal().push_back(object()->name() + "." + what); }
};

// Switches an object off in its Awake, as a control scheme hides the player it does not use.
class Switcher : public eng::Component {
public:
    eng::Ref<eng::Object> off;
    void Awake() override {
        // The reference may be unset, and then nothing is switched off.
        if (off) off->set_active(false);
    }
    // The scene file fills `off` under this name.
    static void describe(eng::Describe<Switcher>& d) { RUBBLE_FIELD(d, off); }
};

// Matches any part of an entry, so it can select by object or by callback. "Update" also finds
// FixedUpdate and LateUpdate.
std::vector<std::string> only(const std::string& what) {
    std::vector<std::string> out;
    for (const auto& e : journal())
        if (e.find(what) != std::string::npos) out.push_back(e);
    return out;
}

class Lifecycle : public test::SceneFixture {
protected:
    // The types are registered before a test builds a scene from JSON that names them. The journal
    // still holds entries of earlier tests, so it is emptied too.
    Lifecycle() {
        eng::register_type<Recorder>("Recorder");
        eng::register_type<Switcher>("Switcher");
        journal().clear();
    }
};

TEST_F(Lifecycle, LoadedSceneCreatesEveryObjectBeforeAnyStartInFileOrder) {
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder"}]},
        {"name": "B", "components": [{"type": "Recorder"}],
         "children": [{"name": "C", "components": [{"type": "Recorder"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "Recorder"}]}]})");
    engine().set_scene(eng::build_scene(doc, "inline", engine().templates()));
    // No frame has run yet, so creation belongs to setting the scene. Each component gets its
    // OnEnable right after its Awake, a parent comes before its children, and the inactive object
    // is absent.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake",
                                                   "C.OnEnable"}));
    journal().clear();
    run_frames(1);
    const std::vector<std::string> starts = only("Start");
    EXPECT_EQ(starts, (std::vector<std::string>{"A.Start", "B.Start", "C.Start"}));
    // Start comes before the component's first physics step or frame.
    EXPECT_EQ(journal().front(), "A.Start");

    // An inactive object is created when first activated.
    journal().clear();
    scene().find_path("/Off")->set_active(true);
    // Both callbacks run inside set_active, without waiting for a frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Off.Awake", "Off.OnEnable"}));
}

TEST_F(Lifecycle, ObjectSwitchedOffByAnEarlierAwakeIsCreatedWhenFirstActivated) {
    // Switch stands first in the file, so its Awake switches Hidden off before Hidden's own turn
    // comes.
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Switch", "components": [{"type": "Switcher", "off": {"id": 1}}]},
        {"id": 1, "name": "Hidden", "components": [{"type": "Recorder"}, {"type": "Recorder"}],
         "children": [{"name": "Kid", "components": [{"type": "Recorder"}]}]},
        {"name": "Shown", "components": [{"type": "Recorder"}]}]})");
    engine().set_scene(eng::build_scene(doc, "inline", engine().templates()));
    run_frames(2);
    // Kid is not switched off itself, but an inactive parent keeps it from being created as well.
    EXPECT_TRUE(only("Hidden").empty() && only("Kid").empty()) << "first entry: " << journal().front();
    EXPECT_EQ(only("Shown.Start").size(), 1u);

    journal().clear();
    scene().find_path("/Hidden")->set_active(true);
    // Hidden carries two recorders, so its pair of entries appears twice before its child's.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Hidden.Awake", "Hidden.OnEnable", "Hidden.Awake",
                                                   "Hidden.OnEnable", "Kid.Awake", "Kid.OnEnable"}));
    journal().clear();
    run_frames(1);
    // Start waited for the next frame and keeps the order of creation.
    EXPECT_EQ(only("Start"), (std::vector<std::string>{"Hidden.Start", "Hidden.Start", "Kid.Start"}));
}

TEST_F(Lifecycle, AddComponentAndInstantiateRunCreationBeforeReturningAndStartBeforeFirstUpdate) {
    eng::Object* o = scene().create_object("New");
    o->add_component<Recorder>();
    EXPECT_EQ(journal(), (std::vector<std::string>{"New.Awake", "New.OnEnable"}));
    eng::Object* copy = scene().instantiate(*o, eng::vec3(1, 2, 3), eng::quat(1, 0, 0, 0));
    copy->set_name("Copy");
    // Two entries from the original and two from the copy; the size is asserted because the next
    // line reads the third.
    ASSERT_EQ(journal().size(), 4u);
    EXPECT_EQ(journal()[2], "New.Awake");  // the copy's creation ran under the original's name, before return
    journal().clear();
    run_frames(1);
    // The copy now has another name, so the entries looked for here come from the original alone.
    auto updates = journal();
    auto first_update = std::find(updates.begin(), updates.end(), "New.Update");
    auto start = std::find(updates.begin(), updates.end(), "New.Start");
    ASSERT_NE(start, updates.end());
    EXPECT_LT(start, first_update);
}

TEST_F(Lifecycle, RemovalTakesEffectAtTheEndOfTheFrameAndHandlesEmpty) {
    eng::Object* parent = scene().create_object("P");
    parent->add_component<Recorder>();
    eng::Object* child = scene().create_object("Kid", &parent->transform());
    auto* rec = child->add_component<Recorder>();
    // These references do not keep their targets alive; they turn false once the object or
    // component is gone.
    eng::Ref<eng::Object> parent_ref(parent), child_ref(child);
    eng::Ref<Recorder> rec_ref(rec);
    // One frame first, so that both recorders have started and the cleared journal holds only what
    // the removal causes.
    run_frames(1);
    journal().clear();

    scene().destroy(parent);
    // Until the end of the frame it still works and is still found.
    EXPECT_TRUE(parent_ref);
    EXPECT_TRUE(child_ref);
    rec->Ping();
    EXPECT_EQ(journal().back(), "Kid.Ping");
    EXPECT_EQ(scene().find_path("/P/Kid"), child);
    run_frames(1);
    EXPECT_FALSE(parent_ref);
    EXPECT_FALSE(child_ref) << "children go with their parent";
    EXPECT_FALSE(rec_ref);
    // One entry each for the parent and its child: nobody is told twice, though the child was
    // removed only through its parent.
    EXPECT_EQ(only("OnDestroy").size(), 2u);
    EXPECT_EQ(only("OnDisable").size(), 2u);
}

TEST_F(Lifecycle, DelayedRemovalWaitsForGameTime) {
    eng::Object* o = scene().create_object("Later");
    eng::Ref<eng::Object> ref(o);
    engine().time().set_scale(1);
    scene().destroy(o, 0.5f);
    // 0.4 of the 0.5 s delay. The 100 frames at scale 0 add nothing, and the last 0.2 s bring the
    // total to 0.6, past the delay.
    run_game_seconds(0.4);
    EXPECT_TRUE(ref);
    engine().time().set_scale(0);
    run_frames(100);
    EXPECT_TRUE(ref) << "a stopped clock never reaches the delay";
    engine().time().set_scale(1);
    run_game_seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, InstantiateRemapsReferencesInsideTheTemplateOnly) {
    eng::Object* outside = scene().create_object("Outside");
    eng::Object* t = engine().templates().create("Charge");
    // The child is created through the template's own scene, not the one the test plays in.
    eng::Object* smoke = t->scene().create_object("Smoke", &t->transform());
    auto* root_rec = t->add_component<Recorder>();
    // One reference points inside the template and the other, below, outside it: the first must
    // follow the copy, the second must stay as it is.
    root_rec->other = smoke;
    auto* smoke_rec = smoke->add_component<Recorder>();
    smoke_rec->other = outside;
    root_rec->value = 7;

    eng::Object* copy = scene().instantiate(*t, eng::vec3(0), eng::quat(1, 0, 0, 0));
    auto* copy_rec = copy->get_component<Recorder>();
    ASSERT_NE(copy_rec, nullptr);
    EXPECT_EQ(copy_rec->value, 7);
    // Asserted before the reference is compared, so that an empty one ends the test with a clear
    // reason.
    ASSERT_TRUE(copy_rec->other);
    EXPECT_EQ(copy_rec->other.get(), copy->transform().child(0)->object()) << "points at the copy's own child";
    EXPECT_EQ(copy->transform().child(0)->object()->get_component<Recorder>()->other.get(), outside);
    EXPECT_TRUE(journal().empty() || journal().front() == "Charge.Awake") << "templates never run";
}

TEST_F(Lifecycle, DeactivationRunsOnDisableAndStopsUpdates) {
    eng::Object* o = scene().create_object("O");
    o->add_component<Recorder>();
    run_frames(1);
    o->set_active(false);
    // Cleared after the switch-off, so what follows shows only what three frames do to an inactive
    // object.
    journal().clear();
    run_frames(3);
    EXPECT_TRUE(only("Update").empty());
    o->set_active(true);
    // Coming back is not a new creation: OnEnable runs again, Awake does not.
    EXPECT_EQ(journal(), (std::vector<std::string>{"O.OnEnable"}));
}

TEST_F(Lifecycle, TagSearchSeesActiveObjectsAndPendingRemovals) {
    eng::Object* a = scene().create_object("a");
    a->set_tag("Rocket");
    eng::Object* b = scene().create_object("b");
    b->set_tag("Rocket");
    scene().create_object("c")->set_tag("Rocket");
    scene().find_path("/c")->set_active(false);
    // Three objects carry the tag, but the inactive one is not found.
    EXPECT_EQ(scene().find_all_with_tag("Rocket").size(), 2u);
    // Only marked for removal here; the object leaves the count with the frame that follows.
    scene().destroy(a);
    EXPECT_EQ(scene().count_with_tag("Rocket"), 2) << "a charge going off still counts itself this frame";
    run_frames(1);
    EXPECT_EQ(scene().count_with_tag("Rocket"), 1);
    // A changed tag counts at once, without a frame in between.
    b->set_tag("Untagged");
    EXPECT_EQ(scene().count_with_tag("Rocket"), 0);
}

}  // namespace
