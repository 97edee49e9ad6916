/*
 * Turns touches on a panel into a direction vector, inpVec, which Horizontal() and Vertical() hand
 * out with the engine's input axes as fallback. Start reads three settings from the store and
 * passes each to the handler that also writes it back. A press first places the joystick if it
 * floats, then runs the drag code, which scales the pointer into inpVec and either moves the knob
 * or snaps to one of four directions. Release zeroes the vector.
 */
#include "game/player/Jost.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/services/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace game {

namespace {

eng::Image* first_child_image(const eng::Object* o) {
    if (!o || o->transform().child_count() == 0) return nullptr;
    return o->transform().child(0)->object()->get_component<eng::Image>();
}

// The key's presence is the flag: Start tests it with HasKey and never reads the value.
void set_flag(const char* key, bool present) {
    eng::Store& st = eng::engine().store();
    if (present) st.SetString(key, "");
    else if (st.HasKey(key)) st.DeleteKey(key);
}

// A zero vector stays zero (it has no direction to keep).
eng::vec2 normalized(eng::vec2 v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : eng::vec2(0);
}

}  // namespace

void Jost::describe(eng::Describe<Jost>& d) {
    RUBBLE_FIELD(d, joystickRect);
    RUBBLE_FIELD(d, jostTgl);
    RUBBLE_FIELD(d, fixJostPosTgl);
    RUBBLE_FIELD(d, butsCtrlTgl);
    RUBBLE_FIELD(d, butsCtrl);
    RUBBLE_FIELD(d, offset);
    RUBBLE_METHOD(d, FixJost);
    RUBBLE_METHOD(d, ButtonController);
    RUBBLE_METHOD(d, FixPos);
}

void Jost::Awake() {
    const eng::Input& in = eng::engine().input();
    // Whole pixel counts on purpose: 0 on landscape screens, 1 or 2 on portrait ones.
    offset = offset * static_cast<float>(in.screen_height() / in.screen_width());
    J = this;
}

void Jost::OnDestroy() {
    // Another instance may have taken J in its own Awake; that one must stay registered.
    if (J == this) J = nullptr;
}

void Jost::Start() {
    // Must be read before FixJost runs below, which puts the joystick back at this position.
    if (eng::RectTransform* r = joystickRect.get()) stJpos = r->anchoredPosition;
    bgImg = first_child_image(object());
    joystImg = first_child_image(bgImg ? bgImg->object() : nullptr);
    eng::Store& st = eng::engine().store();

    // Stored inverted, so a store without the key starts with the joystick fixed.
    const bool fixed_now = !st.HasKey("NofixJost");
    if (eng::Toggle* t = jostTgl.get()) t->set_is_on(fixed_now);
    FixJost(fixed_now);
    const bool buttons = st.HasKey("ButsCtrl");
    if (eng::Toggle* t = butsCtrlTgl.get()) t->set_is_on(buttons);
    ButtonController(buttons);
    const bool offset_now = st.HasKey("fixJostPos");
    if (eng::Toggle* t = fixJostPosTgl.get()) t->set_is_on(offset_now);
    FixPos(offset_now);
}

void Jost::FixJost(bool stat) {
    const bool buttons = buttonsControl;
    fixpos = stat;
    // The direction buttons follow the new state.
    if (buttons) ButtonController(true);
    // A floating joystick stays hidden until a press brings it up.
    if (eng::RectTransform* r = joystickRect.get()) r->object()->set_active(fixpos);
    if (eng::Toggle* t = butsCtrlTgl.get()) t->object()->set_active(fixpos);
    // While floating the whole panel catches touches; while fixed only the joystick does.
    if (auto* img = get_component<eng::Image>()) img->raycastTarget = !fixpos;
    if (!fixpos) {
        set_flag("NofixJost", true);
        return;
    }
    // Floating presses move the joystick, so fixing it has to restore the position saved in Start.
    if (eng::RectTransform* r = joystickRect.get()) r->anchoredPosition = stJpos;
    set_flag("NofixJost", false);
}

void Jost::ButtonController(bool stat) {
    buttonsControl = stat;
    const bool in_use = buttons_in_use();
    if (eng::Image* knob = joystImg.get()) knob->object()->set_active(!in_use);
    if (eng::Object* b = butsCtrl.get()) b->set_active(in_use);
    // Stored even while floating, so fixing the joystick later brings the buttons back.
    set_flag("ButsCtrl", buttonsControl);
}

void Jost::FixPos(bool stat) {
    offsetter = stat;
    set_flag("fixJostPos", offsetter);
}

void Jost::OnPointerDown(eng::PointerEventData& e) {
    if (!fixpos) {
        if (eng::RectTransform* r = joystickRect.get()) {
            r->object()->set_active(true);
            // The pointer's screen position in the canvas units the anchored position uses, so the
            // joystick appears under the finger at any canvas scale.
            const eng::Canvas* c = r->canvas();
            const float scale = c ? c->scale_factor() : 1.f;
            eng::vec2 at = e.position / (scale > 0 ? scale : 1.f);
            const eng::Object* p = r->object()->parent();
            if (const auto* prt = p ? p->get_component<eng::RectTransform>() : nullptr) {
                const eng::UIRect pr = prt->canvas_rect();
                // anchoredPosition counts from the pivot's point between the anchors, so that
                // point is subtracted. With a parent rect from (0,0) sized 1000 by 500 and both
                // anchors at (0.5,0.5), a touch at (600,300) becomes (100,50).
                const eng::vec2 amin = pr.min + r->anchorMin * pr.size;
                const eng::vec2 amax = pr.min + r->anchorMax * pr.size;
                at -= amin + (amax - amin) * r->pivot;
            }
            if (offsetter) at += eng::vec2(offset);
            r->anchoredPosition = at;
        }
    }
    // A press alone already gives a direction, before the pointer moves.
    OnDrag(e);
}

void Jost::OnDrag(eng::PointerEventData& e) {
    eng::Image* bg = bgImg.get();
    auto* bgr = bg ? bg->get_component<eng::RectTransform>() : nullptr;
    if (!bgr) return;
    eng::vec2 local;
    if (!eng::ScreenPointToLocalPointInRectangle(*bgr, e.position, local)) return;
    const eng::vec2 size = bgr->size();
    // Guards the divisions below; written negated so that a NaN size is turned away as well.
    if (!(size.x > 0) || !(size.y > 0)) return;
    float a = local.x / size.x;
    float c = local.y / size.y;
    if (offsetter && !fixpos) {
        a += offset;
        c += offset;
    }
    // Doubled so that half the background's width or height from the local origin is full
    // deflection: 50 units on a 200 wide background gives 0.25, then 0.5.
    inpVec = eng::vec2(a * 2, c * 2);
    if (buttons_in_use()) {
        const eng::vec2 n = normalized(inpVec);
        // The limit is the cosine of 45 degrees: (0.8,0.6) snaps to right, (0.6,0.8) to up.
        if (std::abs(n.x) > 0.70710677f) inpVec = n.x > 0 ? eng::vec2(1, 0) : eng::vec2(-1, 0);
        else inpVec = n.y > 0 ? eng::vec2(0, 1) : eng::vec2(0, -1);
        return;
    }
    // Limits the reach to a circle while shorter pulls keep their strength. (1.2,0.9) has length
    // 1.5 and becomes (0.8,0.6), which puts the knob at (80,60) on a 200 by 200 background.
    if (glm::length(inpVec) > 1) inpVec = normalized(inpVec);
    if (eng::Image* knob = joystImg.get())
        if (auto* kr = knob->get_component<eng::RectTransform>())
            kr->anchoredPosition = eng::vec2(inpVec.x * size.x / 2, inpVec.y * size.y / 2);
}

void Jost::OnPointerUp(eng::PointerEventData&) {
    if (!fixpos)
        if (eng::RectTransform* r = joystickRect.get()) r->object()->set_active(false);
    // Zero also hands both axes back to the engine's input.
    inpVec = eng::vec2(0);
    if (eng::Image* knob = joystImg.get())
        if (auto* kr = knob->get_component<eng::RectTransform>()) kr->anchoredPosition = eng::vec2(0);
}

float Jost::Horizontal() const {
    // The fallback is per axis: with the vector snapped to (1,0), Vertical() still reads the
    // engine's axis.
    return inpVec.x != 0 ? inpVec.x : eng::engine().input().GetAxis("Horizontal");
}

float Jost::Vertical() const {
    return inpVec.y != 0 ? inpVec.y : eng::engine().input().GetAxis("Vertical");
}

}  // namespace game
