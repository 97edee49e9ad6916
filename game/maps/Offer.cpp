/*
 * Sorts whatever enters the trigger into three cases: a tagged player object is moved itself, a
 * rig holding a tagged object at any depth is moved by its root, and the rest is destroyed.
 */
#include "game/maps/Offer.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {

const eng::vec3 kReturnPoint{25, 60, 25};

bool of_holds_player(const eng::Object* o) {
    if (o->compare_tag("Player")) return true;
    for (const eng::Transform* t : o->transform().children())
        if (of_holds_player(t->object())) return true;
    return false;
}

}  // namespace

void Offer::describe(eng::Describe<Offer>&) {}

void Offer::OnTriggerEnter(eng::Collider& other) {
    eng::Object* o = other.object();
    if (o->compare_tag("Player")) {
        o->transform().set_position(kReturnPoint);
        return;
    }
    // The desktop body's collider is on the untagged rig root above the tagged view.
    eng::Object* root = o;
    while (root->parent()) root = root->parent();
    // The search starts at the topmost parent, so a tag on another branch counts too.
    if (of_holds_player(root)) {
        root->transform().set_position(kReturnPoint);
        // Without this the body would keep its old speed at the return point.
        if (auto* body = root->get_component<eng::Rigidbody>()) body->set_velocity(eng::vec3(0));
        return;
    }
    scene().destroy(o);
}

}  // namespace game
