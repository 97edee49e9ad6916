/*
 * Builds the small scenes that crater tests run in: a terrain with its collider, the game settings
 * and an explosion, plus helpers that read the scene back. Settings kept in statics outlive a
 * scene, so they are reset both before and after each test. The builders only create and configure
 * objects; nothing moves until the test runs frames or calls a component itself.
 */
#include "tests/game/destruction/crater_fixture.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "engine/terrain/terrain_collider.h"
#include "tests/support/game/settings_record.h"

namespace test {

CraterFixture::CraterFixture() {
    reset_record();
    // Expected depths scale with this time: at strength 16 a core sample drops by 2 * 4 / 4300 *
    // 0.02, about 0.0000372.
    frame_time = 0.02;
    engine().time().set_scale(1);
    engine().time().set_fixed_step(0.02f);
}

CraterFixture::~CraterFixture() { reset_record(); }

void CraterFixture::reset_record() {
    reset_settings_record();
    game::scenesettings::NP = false;
    game::scenesettings::rate = 1;
}

eng::Terrain* CraterFixture::terrain(int samples, const eng::vec3& size, const eng::vec3& corner, float level,
                                     bool controller) {
    // The order matters: the controller looks for a terrain on its object as it is added, so the
    // terrain and its heights must come first. The level is a fraction of size.y: 0.5 with a
    // height of 100 puts the ground 50 units above the corner.
    eng::Object* o = scene().create_object("Terrain");
    o->set_tag("Finish");
    o->transform().set_position(corner);
    auto* t = o->add_component<eng::Terrain>();
    t->set_size(size);
    t->set_heightmap(eng::flat_heightmap(samples, level));
    o->add_component<eng::TerrainCollider>();
    if (controller) o->add_component<game::TerrainController>();
    return t;
}

game::scenesettings* CraterFixture::settings(bool collapses, bool terrain_deform, bool extra_debris) {
    auto* s = scene().create_object("Settings")->add_component<game::scenesettings>();
    eng::TemplateLibrary& lib = engine().templates();
    s->dust = {lib.get("templates/effects/ground_dust.json"), lib.get("templates/effects/debris_stone.json"),
               lib.get("templates/effects/debris_wood.json"), lib.get("templates/effects/debris_glass.json")};
    // Assigned after the component is created, so the arguments win over whatever its creation
    // loaded.
    s->Collapses = collapses;
    s->TerDeform = terrain_deform;
    s->AdditionDebs = extra_debris;
    s->ExplMult = 1;
    // The settings apply the stored game speed when created; these tests run at speed 1.
    engine().time().set_scale(1);
    engine().time().set_fixed_step(0.02f);
    return s;
}

game::Explosion* CraterFixture::explosion(const eng::vec3& at, float hit, float distance, float duration,
                                          float max_rad_time, const eng::quat& rotation) {
    eng::Object* o = scene().create_object("Explosion");
    o->set_tag("Explosion");
    o->transform().set_pose(at, rotation);
    auto* e = o->add_component<game::Explosion>();
    e->Hit = hit;
    e->distance = distance;
    e->duration = duration;
    e->maxRadTime = max_rad_time;
    return e;
}

std::vector<float> CraterFixture::heights(const eng::Terrain& t) {
    // A copy, row by row with sample (x, z) at z * w + x, so later digging leaves an earlier
    // snapshot unchanged.
    const int w = t.resolution();
    return std::vector<float>(t.data(), t.data() + static_cast<size_t>(w * w));
}

std::vector<eng::Object*> CraterFixture::named(const std::string& name) {
    std::vector<eng::Object*> out;
    // Objects already marked for destruction can still be listed by the scene, so they are left
    // out.
    for (eng::Object* o : scene().objects())
        if (o->name() == name && !o->destroy_pending()) out.push_back(o);
    return out;
}

}  // namespace test
