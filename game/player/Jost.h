#pragma once
// The on-screen movement joystick: a touch panel that turns pointer positions into two axes
// in -1..1, fixed or floating, optionally acting as four direction buttons.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"

namespace eng {
template <class T>
class Describe;
class Image;
class Object;
class RectTransform;
class Toggle;
}  // namespace eng

namespace game {

class Jost final : public eng::Component, public eng::PointerHandler {
public:
    static inline Jost* J = nullptr;         // the scene's joystick: the most recently created

    eng::Ref<eng::RectTransform> joystickRect;  // background with knob, shown or hidden as a whole
    eng::Ref<eng::Toggle> jostTgl;           // fixed-joystick option
    eng::Ref<eng::Toggle> fixJostPosTgl;     // offset option
    eng::Ref<eng::Toggle> butsCtrlTgl;       // button-mode option
    eng::Ref<eng::Object> butsCtrl;          // the four direction buttons shown in button mode
    float offset = 0.25f;                    // floating joystick offset, rescaled by the screen shape

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void FixJost(bool stat);
    void ButtonController(bool stat);
    void FixPos(bool stat);

    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;

    // The joystick's x axis, or the input axis "Horizontal" when it reads 0.
    float Horizontal() const;
    // The joystick's y axis, or the input axis "Vertical" when it reads 0.
    float Vertical() const;

    // Read-only views for tests and the dump.
    eng::vec2 axes() const { return inpVec; }
    bool fixed() const { return fixpos; }
    bool offset_on() const { return offsetter; }
    bool buttons_chosen() const { return buttonsControl; }

    static void describe(eng::Describe<Jost>& d);

private:
    bool buttons_in_use() const { return buttonsControl && fixpos; }

    eng::Ref<eng::Image> bgImg;     // background: first child of this panel
    eng::Ref<eng::Image> joystImg;  // knob: first child of the background
    eng::vec2 inpVec{0};            // current axes; (0, 0) when not touched
    eng::vec2 stJpos{0};            // the joystick's anchored position at the scene start
    bool fixpos = true;             // joystick fixed
    bool offsetter = false;         // offset option on
    bool buttonsControl = false;    // button mode chosen
};

}  // namespace game
