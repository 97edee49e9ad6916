#pragma once
// Swaps its object for a fragment template, for scene events.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Object;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class Debries final : public eng::Component {
public:
    eng::Ref<eng::Object> debries;  // the fragment template that replaces this object

    // Creates `debries` at this object's pose and removes this object.
    void Dead();

    static void describe(eng::Describe<Debries>& d);
};

}  // namespace game
