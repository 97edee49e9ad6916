#pragma once
// Shows a slider's value in the text on its own object, so a menu says what a slider is set to.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class Slider;
}  // namespace eng

namespace game {

class SliderReadout final : public eng::Component {
public:
    eng::Ref<eng::Slider> slider;  // the slider read every frame
    int decimals = 1;              // digits after the point (0 for whole numbers)
    float scale = 1;               // shown value = slider value x scale ("%" readouts use 100)
    std::string suffix;            // put after the number ("%", " ms")

    void Update() override;
    static void describe(eng::Describe<SliderReadout>& d);
};

}  // namespace game
