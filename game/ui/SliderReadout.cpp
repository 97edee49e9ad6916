/*
 * Rewrites the text on its own object each frame from the slider, so a change to scale, decimals
 * or suffix shows on the next frame.
 */
#include "game/ui/SliderReadout.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/ui/widgets.h"
#include "game/language/local_number.h"

namespace game {

void SliderReadout::describe(eng::Describe<SliderReadout>& d) {
    RUBBLE_FIELD(d, slider);
    RUBBLE_FIELD(d, decimals);
    RUBBLE_FIELD(d, scale);
    RUBBLE_FIELD(d, suffix);
}

void SliderReadout::Update() {
    const eng::Slider* s = slider.get();
    eng::Text* t = get_component<eng::Text>();
    if (!s || !t) return;
    char buf[48];
    // The clamp limits the digits so the number fits buf; value 0.5 with scale 100 and decimals 0
    // prints 50.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 6), static_cast<double>(s->value() * scale));
    t->text = local_number(buf) + suffix;
}

}  // namespace game
