/*
 * Reduces a built map to its named weld pairs and a count of joints with an unexpected strength,
 * so that two maps can be compared as text. Blocks are the map's direct children and are known by
 * name, so equally named blocks are not told apart.
 */
#include "tests/support/game/map_welds.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/join_rules.h"
#include "game/settings/scenesettings.h"

namespace test {

Welds welds_of(const eng::Object& map) {
    Welds out;
    for (const eng::Transform* t : map.transform().children()) {
        const eng::Object* block = t->object();
        const auto* d = block->get_component<game::Destructer>();
        for (const auto& c : block->components()) {
            const auto* joint = dynamic_cast<const eng::FixedJoint*>(c.get());
            if (!joint) continue;
            const eng::Rigidbody* other = joint->connected_body().get();
            out.pairs.insert(block->name() + " > " + (other ? other->object()->name() : "ground"));
            const float f = joint->break_force();
            bool ok = d && f == joint->break_torque();
            // With both factors at 1 the strength is 90, so forces from 67.5 to 112.5 pass.
            if (ok && other && other->object()->get_component<game::Destructer>()) {
                // A random share of 0.75 to 1.25 of the pair's strength.
                const float share = f / (game::hold_factor(d->joinType) * game::level_factor(game::scenesettings::type) * 90);
                ok = share >= 0.75f - 1e-4f && share <= 1.25f + 1e-4f;
            } else if (ok) {
                // A joint to the world needs an earthed block and a force within 0.1% of tensity *
                // 500. A joint to a body without a Destructer is counted as off the rule.
                ok = !other && d->earthed && std::abs(f - d->tensity * 500) <= 1e-3f * f;
            }
            out.off_rule += !ok;
        }
    }
    return out;
}

std::string only_in(const Welds& a, const Welds& b) {
    std::vector<std::string> left;
    // Repeats count: a pair held twice in a and once in b is listed once.
    std::set_difference(a.pairs.begin(), a.pairs.end(), b.pairs.begin(), b.pairs.end(), std::back_inserter(left));
    std::string out;
    for (const std::string& w : left) out += w + "\n";
    return out;
}

}  // namespace test
