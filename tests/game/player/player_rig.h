#pragma once
// A touch panel with the joystick laid out as the level lays it out, for the player tests.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/player/Jost.h"

namespace test {

struct JoystickRig {
    eng::Object* canvas = nullptr;
    eng::Object* panel = nullptr;    // carries Jost and the image that catches touches while floating
    eng::Object* bg = nullptr;       // the joystick: background, first child of the panel
    eng::Object* knob = nullptr;     // first child of the background
    eng::Object* buttons = nullptr;  // the direction buttons
    eng::Toggle* fixTgl = nullptr;
    eng::Toggle* buttonsTgl = nullptr;
    eng::Toggle* offsetTgl = nullptr;
    game::Jost* jost = nullptr;

    static constexpr float kSize = 300;          // background size, canvas units
    static constexpr float kCentre = 300;        // background centre from the bottom-left corner

    // Builds it in `scene` for the screen size the input already has.
    explicit JoystickRig(eng::Scene& scene) {
        canvas = scene.create_object("Canvas");
        canvas->add_component<eng::Canvas>();
        canvas->add_component<eng::RectTransform>();
        panel = rect(scene, "Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {900, 700});
        jost = panel->add_component<game::Jost>();
        panel->add_component<eng::Image>()->color = eng::vec4(1, 1, 1, 0);
        bg = rect(scene, "Background", panel, {0, 0}, {0, 0}, {0.5f, 0.5f}, {kCentre, kCentre}, {kSize, kSize});
        bg->add_component<eng::Image>();
        knob = rect(scene, "Knob", bg, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
        knob->add_component<eng::Image>();
        buttons = rect(scene, "Buttons", bg, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        buttons->set_active(false);
        fixTgl = toggle(scene, "FixToggle", 1200, "FixJost", true);
        buttonsTgl = toggle(scene, "ButtonsToggle", 1300, "ButtonController", false);
        offsetTgl = toggle(scene, "OffsetToggle", 1400, "FixPos", false);
        jost->joystickRect = bg->get_component<eng::RectTransform>();
        jost->jostTgl = fixTgl;
        jost->butsCtrlTgl = buttonsTgl;
        jost->fixJostPosTgl = offsetTgl;
        jost->butsCtrl = buttons;
    }

    // Screen pixels of a point given in the background's own units (relative to its centre).
    eng::vec2 screen_of(eng::vec2 local) const {
        const float s = canvas->get_component<eng::Canvas>()->scale_factor();
        return (bg->get_component<eng::RectTransform>()->canvas_rect().center() + local) * s;
    }

    eng::vec2 knob_position() const { return knob->get_component<eng::RectTransform>()->anchoredPosition; }

private:
    static eng::Object* rect(eng::Scene& scene, const char* name, eng::Object* parent, eng::vec2 amin, eng::vec2 amax,
                             eng::vec2 pivot, eng::vec2 pos, eng::vec2 size) {
        eng::Object* o = scene.create_object(name, &parent->transform());
        auto* r = o->add_component<eng::RectTransform>();
        r->anchorMin = amin;
        r->anchorMax = amax;
        r->pivot = pivot;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }
    eng::Toggle* toggle(eng::Scene& scene, const char* name, float x, const char* method, bool on) {
        eng::Object* o = rect(scene, name, canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {x, 900}, {80, 80});
        o->add_component<eng::Image>();
        auto* t = o->add_component<eng::Toggle>();
        t->set_is_on_without_notify(on);
        t->onValueChanged.bindings.push_back(eng::UIBinding{panel, "Jost", method, nullptr});
        return t;
    }
};

}  // namespace test
