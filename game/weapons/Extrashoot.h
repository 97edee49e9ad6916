#pragma once
// A second, minimal firing point: the gun's weapon choice, one shot per left-button press, no
// reload, scatter, sounds or effects.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Object;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class Extrashoot final : public eng::Component {
public:
    eng::Ref<eng::Object> rocketST;   // rocket template (weapon 1)
    eng::Ref<eng::Object> granadeS;   // grenade template of weapon 2
    eng::Ref<eng::Object> granadeST;  // grenade template of weapon 3
    eng::Ref<eng::Object> granadeB;   // grenade template of weapon 4
    int weapon = 1;                   // selected weapon, 1 to 4

    void Update() override;

    static void describe(eng::Describe<Extrashoot>& d);
};

}  // namespace game
