/*
 * Builds the stock test objects: a collider is always added, a Rigidbody only for positive mass,
 * and the new object is returned for the caller to adjust.
 */
#include "tests/engine/physics/physics_objects.h"

#include "engine/core/engine.h"

namespace test {

int64_t PhysicsLog::step_now() { return eng::time().physics_steps(); }

eng::Object* make_box(eng::Scene& s, const eng::vec3& position, const eng::vec3& size, float mass,
                      const std::string& name) {
    eng::Object* o = s.create_object(name);
    o->transform().set_position(position);
    o->add_component<eng::BoxCollider>()->set_size(size);
    // Without a Rigidbody the box stays static, and get_component<Rigidbody>() finds nothing on
    // it.
    if (mass > 0) o->add_component<eng::Rigidbody>()->set_mass(mass);
    return o;
}

eng::Object* make_sphere(eng::Scene& s, const eng::vec3& position, float radius, float mass,
                         const std::string& name) {
    eng::Object* o = s.create_object(name);
    o->transform().set_position(position);
    o->add_component<eng::SphereCollider>()->set_radius(radius);
    if (mass > 0) o->add_component<eng::Rigidbody>()->set_mass(mass);
    return o;
}

// Centre -0.5 plus half the height of 1 puts the top at 0; the edges lie at 20 either way in x and
// z.
eng::Object* make_ground(eng::Scene& s) { return make_box(s, {0, -0.5f, 0}, {40, 1, 40}, 0, "Ground"); }

}  // namespace test
