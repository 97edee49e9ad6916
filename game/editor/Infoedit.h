#pragma once
// Which of an edit block's two attach-face sets is offered, so that the faces fit the way the
// next block will be turned. The block classifies its own orientation when it is created.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/editor/orientation_flags.h"

namespace eng {
class Object;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class Infoedit final : public eng::Component {
public:
    // Entry 0: the faces for a matching orientation; entry 1: the alternative faces, which can
    // stand turned by 90° about their own right axis.
    std::vector<eng::Ref<eng::Object>> rots = std::vector<eng::Ref<eng::Object>>(2);
    TurnedAxes axrot{};   // whether the block itself counts as turned about x, y, z
    bool uprt = false;    // the block's own uperrt
    bool sdrt = false;    // the block's own sidrt
    bool cicrot = false;  // the block's own cicrot
    bool inrot = false;   // rots[1] stands turned by +90° about its right axis

    // Classifies the block's own rotation; a turned block shows the faces that fit it.
    void Awake() override;
    // Shows the faces that fit the editor's flags upp (uperrt) and perp (sidrt). A block whose
    // face sets are not both set (one given its Infoedit on loading) is left as it is.
    void Change(bool upp, bool perp);

    static void describe(eng::Describe<Infoedit>& d);

private:
    // Turns rots[1] to stand turned (`turned`) or not, once.
    void turn_alternative(bool turned);
    TurnFlags own_flags() const { return {uprt, sdrt, cicrot}; }
};

}  // namespace game
