#pragma once
// A visual explosion effect that drops its smoke and light parts when the level turns them off.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Object;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class ExplosionVisual final : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> smokeObj;  // the effect's smoke parts
    std::vector<eng::Ref<eng::Object>> lightObj;  // the effect's light parts

    void Start() override;

    static void describe(eng::Describe<ExplosionVisual>& d);
};

}  // namespace game
