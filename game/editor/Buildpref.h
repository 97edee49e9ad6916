#pragma once
// The block type and material of an edit block, read by saving, test play and turning the ghost.
#include "engine/core/component.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Buildpref final : public eng::Component {
public:
    int type = 0;  // index into the editor's block types
    int mat = 0;   // index into the editor's materials

    static void describe(eng::Describe<Buildpref>& d);
};

}  // namespace game
