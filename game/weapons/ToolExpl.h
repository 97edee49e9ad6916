#pragma once
// An instant explosion where its object is created: a visual and a force explosion from the set
// the explosion settings choose.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Object;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class ToolExpl final : public eng::Component {
public:
    eng::Ref<eng::Object> Explosion;                        // visual, when liteexpl is not 0
    std::vector<eng::Ref<eng::Object>> ForceExplosion;      // force explosions, when liteexpl is not 0
    eng::Ref<eng::Object> ExplosionFast;                    // visual, when liteexpl is 0
    std::vector<eng::Ref<eng::Object>> ForceExplosionFast;  // force explosions, when liteexpl is 0

    void Start() override;

    // Index into a force array of `count` elements for a debris setting; -1 for none.
    static int force_index(int debries, int count);

    static void describe(eng::Describe<ToolExpl>& d);
};

}  // namespace game
