/*
 * Makes a new shot ignore its shooter's body and the shots still in their grace time, then
 * remembers it for those that follow.
 */
#include "game/weapons/launch_grace.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace game {

void LaunchGrace::launched(eng::Object& shot, const eng::Object& shooter) {
    eng::Rigidbody* body = shot.get_component<eng::Rigidbody>();
    if (!body) return;
    const double now = eng::time().frame_game();
    if (eng::Rigidbody* own = shooter.get_component_in_parent<eng::Rigidbody>())
        body->ignore_collisions_with(*own, kSeconds);
    // Must precede the loop, which dereferences each body.
    std::erase_if(recent_, [now](const Recent& r) { return r.until <= now || !r.body; });
    for (const Recent& r : recent_) body->ignore_collisions_with(*r.body, kSeconds);
    // Added last, so the shot is not paired with itself.
    recent_.push_back(Recent{body, now + kSeconds});
}

}  // namespace game
