#pragma once
// A second rectangle for windows taller than wide (phones held upright): while the window is
// taller than wide the object's RectTransform takes these values, otherwise the ones the scene
// gave it. A layout made for wide screens can then stack its columns on tall ones.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

class TallLayout final : public Component {
public:
    vec2 anchorMin{0.5f};       // the RectTransform's fields for tall windows, same meaning
    vec2 anchorMax{0.5f};
    vec2 pivot{0.5f};
    vec2 anchoredPosition{0};
    vec2 sizeDelta{100};

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    static void describe(Describe<TallLayout>& d);

private:
    void apply();
    struct Rect {
        vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    Rect wide_{};         // the RectTransform as the scene made it
    int applied_ = -1;    // 1 tall values in place, 0 wide ones, -1 not yet either
};

}  // namespace eng
