/*
 * Builds small destruction scenes from engine objects and keeps static settings from leaking
 * between tests. The constructor and destructor both reset the settings record, so values a test
 * leaves in the statics of scenesettings do not carry over. Builders hand back raw pointers, which
 * a test can go on adjusting before it runs frames. A template from fragment_template goes through
 * give_records into a block's Destructer, and live_fragments finds pieces again by their tag.
 */
#include "tests/game/destruction/destruction_fixture.h"

#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/game/settings_record.h"

namespace test {

DestructionFixture::DestructionFixture() {
    reset_record();
    frame_time = 0.02;
    engine().time().set_scale(1);
    engine().time().set_fixed_step(0.02f);
}

DestructionFixture::~DestructionFixture() { reset_record(); }

void DestructionFixture::reset_record() {
    reset_settings_record();
    game::scenesettings::NP = false;
    game::scenesettings::rate = 1;
}

game::scenesettings* DestructionFixture::settings(bool collapses, bool collision_damage) {
    auto* s = scene().create_object("Settings")->add_component<game::scenesettings>();
    s->Collapses = collapses;
    s->ProDest = collision_damage;
    s->ExplMult = 1;
    // Set again after the component is added, so the test has these values whatever happened
    // before.
    engine().time().set_scale(1);
    engine().time().set_fixed_step(0.02f);
    game::scenesettings::NP = false;
    return s;
}

eng::Object* DestructionFixture::ground() {
    eng::Object* g = scene().create_object("Ground");
    g->set_tag("Finish");
    g->transform().set_position(eng::vec3(0, -0.5f, 0));
    g->add_component<eng::BoxCollider>()->set_size(eng::vec3(40, 1, 40));
    return g;
}

eng::Object* DestructionFixture::block(const std::string& name, const eng::vec3& position, int join_type,
                                       const eng::vec3& size, eng::Object* parent) {
    eng::Object* b = scene().create_object(name, parent ? &parent->transform() : nullptr);
    b->set_tag("wall");
    b->transform().set_position(position);
    b->add_component<eng::BoxCollider>()->set_size(size);
    b->add_component<game::Destructer>()->joinType = join_type;
    return b;
}

eng::Object* DestructionFixture::fragment_template(int pieces, float piece_size) {
    eng::Object* root = engine().templates().create("Pieces");
    for (int i = 0; i < pieces; ++i) {
        eng::Object* p = root->scene().create_object("Piece " + std::to_string(i), &root->transform());
        p->set_tag("Debries");
        // Three pieces of 0.4 land at -0.4, 0 and 0.4: touching, and centred on the origin.
        p->transform().set_local_position(eng::vec3((static_cast<float>(i) - (pieces - 1) * 0.5f) * piece_size, 0, 0));
        p->add_component<eng::BoxCollider>()->set_size(eng::vec3(piece_size));
    }
    return root;
}

void DestructionFixture::give_records(eng::Object* b, int records, eng::Object* t) {
    auto* d = b->get_component<game::Destructer>();
    // Replaces earlier records; the block must already have a Destructer.
    d->debs.assign(static_cast<size_t>(records), game::Debrie{{game::FragmentTemplate(t)}});
}

std::vector<eng::Object*> DestructionFixture::live_fragments() {
    std::vector<eng::Object*> out;
    // A removed object can still be found by tag while its destruction is pending.
    for (eng::Object* o : scene().find_all_with_tag("Debries"))
        if (!o->destroy_pending()) out.push_back(o);
    return out;
}

eng::vec3 DestructionFixture::velocity_of(eng::Object* o) {
    auto* b = o->get_component<eng::Rigidbody>();
    // An object without a Rigidbody counts as standing still.
    return b ? b->velocity() : eng::vec3(0);
}

}  // namespace test
