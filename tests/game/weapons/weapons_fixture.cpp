/*
 * Prepares the shared state and the stock objects that weapon tests start from. Construction
 * resets the static settings and sets game speed 1; the builder methods then put objects into the
 * scene or named templates into the engine's template library, and the live_ queries look at what
 * the scene holds afterwards. The settings are static and outlast the fixture, so the destructor
 * resets them again for the next test in the process.
 */
#include "tests/game/weapons/weapons_fixture.h"

#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/Explosion.h"
#include "game/weapons/SLite.h"
#include "tests/support/game/settings_record.h"

namespace test {

WeaponsFixture::WeaponsFixture() {
    reset_record();
    game_speed(1);
}

WeaponsFixture::~WeaponsFixture() { reset_record(); }

// The common reset must come first: it writes NP true, rate 0.3 and Scat 10, which the lines after
// it replace for weapon tests.
void WeaponsFixture::reset_record() {
    reset_settings_record();
    game::scenesettings::NP = false;
    game::scenesettings::rate = 1;
    game::scenesettings::Scat = 0;
    game::SLite::SL = nullptr;
}

void WeaponsFixture::game_speed(float scale) {
    game::scenesettings::rate = scale;
    engine().time().set_scale(scale);
    // With FDT at 0.9, scale 1 gives a step of 0.0333 and scale 0.3 gives 0.01. Below 0.005 the
    // previous step stays, so scale 0 does not produce a zero-length step.
    if (scale >= 0.005f) engine().time().set_fixed_step(scale * 0.03f / game::scenesettings::FDT);
}

game::scenesettings* WeaponsFixture::settings(bool smoke, bool lights) {
    // Both values must be read before the component is added, since adding it overwrites them.
    const float scale = engine().time().scale();
    const float step = engine().time().fixed_step();
    auto* s = scene().create_object("Settings")->add_component<game::scenesettings>();
    s->Smoke = smoke;
    s->Light = lights;
    s->ExplMult = 1;
    s->Collapses = false;
    // Loading the record applied the stored game speed; the test's own speed stands.
    engine().time().set_scale(scale);
    engine().time().set_fixed_step(step);
    game::scenesettings::NP = false;
    game::scenesettings::Scat = 0;
    return s;
}

eng::Object* WeaponsFixture::ground() {
    eng::Object* g = scene().create_object("Ground");
    g->set_tag("Finish");
    // Half the box's height of 1 below zero, which puts its top face at y = 0.
    g->transform().set_position(eng::vec3(0, -0.5f, 0));
    g->add_component<eng::BoxCollider>()->set_size(eng::vec3(200, 1, 200));
    return g;
}

eng::Object* WeaponsFixture::charge_template(const std::string& name, bool collider, bool body) {
    eng::Object* t = engine().templates().create(name);
    t->set_tag("Rocket");
    if (collider) t->add_component<eng::BoxCollider>()->set_size(eng::vec3(0.2f));
    if (body) t->add_component<eng::Rigidbody>();
    auto* c = t->add_component<game::Charge>();
    c->force = 40;
    c->radius = 2;
    c->duration = 0.5f;
    c->peakTime = 0.3f;
    return t;
}

eng::Object* WeaponsFixture::plain_template(const std::string& name, const std::string& tag) {
    eng::Object* t = engine().templates().create(name);
    t->set_tag(tag);
    return t;
}

eng::Object* WeaponsFixture::explosion_template() {
    eng::Object* t = engine().templates().create("Blast");
    auto* e = t->add_component<game::Explosion>();
    e->Hit = 1;
    e->distance = 1;
    e->duration = 1;
    e->maxRadTime = 1;
    return t;
}

std::vector<eng::Object*> WeaponsFixture::live_tagged(const std::string& tag) {
    std::vector<eng::Object*> out;
    // The scene can still return objects already marked for removal, so these are filtered out
    // here.
    for (eng::Object* o : scene().find_all_with_tag(tag))
        if (!o->destroy_pending()) out.push_back(o);
    return out;
}

std::vector<eng::Object*> WeaponsFixture::live_named(const std::string& name) {
    std::vector<eng::Object*> out;
    for (eng::Object* o : scene().objects())
        if (o->name() == name && !o->destroy_pending()) out.push_back(o);
    return out;
}

}  // namespace test
