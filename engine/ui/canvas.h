#pragma once
// A screen-space UI root, scaled from a reference resolution to the window.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

class Canvas final : public Component {
public:
    vec2 referenceResolution{1920, 1080};  // design size in canvas units
    float matchWidthOrHeight = 0.5f;       // 0 follows the width, 1 the height, between: both
    int sortingOrder = 0;                  // higher canvases are drawn over lower ones
    vec2 minimumSize{0};                   // canvas units the canvas never shrinks below (0: none), so a
                                           // layout made for it fits any window shape
    vec2 tallMinimumSize{0};               // the same in windows taller than wide (0: minimumSize), for a
                                           // layout that stacks its parts there (TallLayout)
    bool navigation = false;               // arrows, Tab and a controller move a focus among its controls
                                           // (off for the HUD, whose arrow keys walk)

    // Pixels per canvas unit for the current screen size.
    float scale_factor() const;
    // The canvas size in canvas units.
    vec2 size() const;

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<Canvas>& d);
};

}  // namespace eng
