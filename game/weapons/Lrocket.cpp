/*
 * Start prepares the body and its speed once, then Update adds thrust along the nose every frame
 * while the body is below its top speed. At high scatter a sequence keeps turning the transform,
 * and because thrust follows the current forward axis, those turns bend the flight path.
 */
#include "game/weapons/Lrocket.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/scene_switches.h"
#include "game/settings/scenesettings.h"

namespace game {

void Lrocket::describe(eng::Describe<Lrocket>& d) {
    RUBBLE_FIELD(d, smok);
    RUBBLE_FIELD(d, light);
    RUBBLE_FIELD(d, speed);
}

void Lrocket::Start() {
    if (!smoke_on() && smok) scene().destroy(smok.get());
    if (!lights_on() && light) scene().destroy(light.get());
    rb = get_component<eng::Rigidbody>();
    if (!rb) {
        scene().destroy(object());
        return;
    }
    speed *= eng::random().range(0.9f, 1.1f);
    const float scale = eng::time().scale();
    // Slower game time gives a larger speed: scale 1 divides by about 2.24, scale 0.25 by about
    // 1.58. Scale 0 is left out because it would divide by zero.
    if (scale > 0) speed /= std::sqrt(5 * std::sqrt(scale));
    if (scenesettings::Scat > 10) start_sequence(RandRot());
    rb->set_velocity(transform().forward() * speed / 3.f);
}

void Lrocket::Update() {
    eng::Rigidbody* body = rb.get();
    if (!body) return;
    // The cap compares total speed in whatever direction the body moves. It is 69 times the start
    // velocity, which is speed / 3.
    if (glm::length(body->velocity()) < speed * 23)
        body->AddForce(transform().forward() * eng::time().delta() * 250.f * speed);
}

eng::Seq Lrocket::RandRot() {
    eng::Time& t = eng::time();
    eng::Random& rnd = eng::random();
    const float amplitude = scenesettings::Scat;
    double redraw = t.frame_game() + 0.2;
    float x = rnd.range(-amplitude, amplitude);
    float y = rnd.range(-amplitude, amplitude);
    for (;;) {
        if (t.frame_game() >= redraw) {
            x = rnd.range(-amplitude, amplitude);
            y = rnd.range(-amplitude, amplitude);
            redraw = t.frame_game() + rnd.range(0.05f, 0.35f);
        }
        transform().rotate(eng::vec3(x * t.delta(), 0, 0));
        transform().rotate(eng::vec3(0, y * t.delta(), 0));
        co_await eng::wait_frame();
    }
}

}  // namespace game
