/*
 * Fills a scene with bodies: moving balls at random places, and boxes in a fixed grid. Both
 * builders return their objects in creation order.
 */
#include "shared/ball_pit.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace shared {

std::vector<eng::Object*> ball_pit(eng::Scene& s, std::mt19937& rng, int count, float radius, int layer) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<eng::Object*> balls;
    for (int i = 0; i < count; ++i) {
        eng::Object* b = s.create_object("Ball");
        // The draws stay in this one expression: tests replay the same stream after the pit.
        b->transform().set_position(eng::vec3(uniform(-18, 18), uniform(1, 12), uniform(-18, 18)));
        b->add_component<eng::SphereCollider>()->set_radius(radius);
        b->add_component<eng::Rigidbody>()->set_mass(1);
        b->set_layer(layer);
        b->get_component<eng::Rigidbody>()->set_velocity(eng::vec3(uniform(-6, 6), 0, uniform(-6, 6)));
        balls.push_back(b);
    }
    return balls;
}

// Cube 425 has x = 5, z = 1, y = 1 and so starts at (-1.79, 0.9, -3.4). The shift of 0.01 per
// layer, repeating every three layers, keeps neighbouring layers from lining up exactly.
eng::vec3 pile_position(int i) {
    const int x = i % 20, z = (i / 20) % 20, y = i / 400;
    return eng::vec3((x - 9.5f) * 0.4f + 0.01f * static_cast<float>(y % 3), 0.5f + y * 0.4f, (z - 9.5f) * 0.4f);
}

std::vector<eng::Object*> cube_pile(eng::Scene& s, int count, float half) {
    std::vector<eng::Object*> cubes;
    for (int i = 0; i < count; ++i) {
        eng::Object* o = s.create_object("Box");
        o->transform().set_position(pile_position(i));
        // The collider takes full edge lengths, hence twice `half`. The grid's spacing stays 0.4,
        // so a `half` above 0.2 makes neighbours overlap from the start.
        o->add_component<eng::BoxCollider>()->set_size(eng::vec3(2 * half));
        o->add_component<eng::Rigidbody>();
        cubes.push_back(o);
    }
    return cubes;
}

}  // namespace shared
