#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace eng {

EventSystem& EventSystem::of(Scene& scene) {
    if (EventSystem* e = scene.system<EventSystem>()) return *e;
    return scene.add_system(std::make_unique<EventSystem>());
}

void EventSystem::add_canvas(Canvas* c) {
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.emplace_back(c);
}

void EventSystem::remove_canvas(Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

std::vector<Canvas*> EventSystem::canvases() const {
    std::vector<Canvas*> order;
    for (auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->is_active_and_enabled()) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return order;
}

namespace {
void collect_hits(Object* o, vec2 screen, std::vector<Graphic*>& out) {
    if (!o->active_in_hierarchy()) return;
    for (auto& c : o->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->raycastTarget || !g->enabled()) continue;
        const RectTransform* rt = o->get_component<RectTransform>();
        if (rt && rt->screen_rect().contains(screen)) out.push_back(g);
    }
    for (Transform* ch : o->transform().children()) collect_hits(ch->object(), screen, out);
}

void collect_open_lists(Object* o, Dropdown*& last) {
    if (!o->active_in_hierarchy()) return;
    if (auto* d = o->get_component<Dropdown>(); d && d->expanded && d->is_active_and_enabled()) last = d;
    for (Transform* ch : o->transform().children()) collect_open_lists(ch->object(), last);
}

// The handler for an event: on the hit object or its nearest parent that has one.
Object* handler_object(Object* from) {
    for (Object* o = from; o; o = o->parent())
        for (auto& c : o->components())
            if (dynamic_cast<PointerHandler*>(c.get())) return o;
    return nullptr;
}

template <class F>
void send(Object* o, F&& f) {
    if (!o) return;
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components()) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (Component* c = r.get())
            if (auto* h = dynamic_cast<PointerHandler*>(c); h && c->is_active_and_enabled()) f(*h);
}

void set_pressed(Object* o, bool p) {
    if (!o) return;
    for (auto& c : o->components())
        if (auto* s = dynamic_cast<Selectable*>(c.get())) s->set_pressed_(p);
}
}  // namespace

Graphic* EventSystem::hit(vec2 screen) const {
    std::vector<Graphic*> hits;
    for (Canvas* c : canvases()) collect_hits(c->object(), screen, hits);
    return hits.empty() ? nullptr : hits.back();
}

Dropdown* EventSystem::open_list() const {
    Dropdown* last = nullptr;
    for (Canvas* c : canvases()) collect_open_lists(c->object(), last);
    return last;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && (it->second.hit || it->second.list);
}

void EventSystem::early_frame() {
    Input& in = engine().input();
    for (auto& [id, p] : pointers_) p.seen = false;
    for (const Touch& t : in.touches())
        pointer(t.fingerId, t.position, t.phase == TouchPhase::Began,
                t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
    // With the desktop scheme the mouse is its own pointer (unless locked for looking around).
    if (!in.mouse_as_touch() && !in.cursor_locked() &&
        (in.GetMouseButton(0) || in.GetMouseButtonDown(0) || in.GetMouseButtonUp(0)))
        pointer(-1, in.mousePosition(), in.GetMouseButtonDown(0), in.GetMouseButtonUp(0));
    for (auto& [id, p] : pointers_)
        if (!p.seen) set_pressed(p.pressed.get(), false);
    std::erase_if(pointers_, [](auto& kv) { return !kv.second.seen; });
    keyboard();
}

void EventSystem::press(Pointer& p, PointerEventData& e) {
    p.press_position = p.last = e.position;
    e.pressPosition = e.position;
    // A pointer hides the focus until the next navigation input.
    focus_visible_ = false;
    // An open option list lies over everything: a press on it picks a row, a press elsewhere
    // (other than on its own box, which closes it by itself) closes it and goes no further.
    if (Dropdown* d = open_list()) {
        const int row = d->option_at(e.position);
        const RectTransform* box = d->object()->get_component<RectTransform>();
        if (row >= 0) {
            p.list = d;
            p.option = row;
            d->highlighted = row;
            return;
        }
        if (!box || !box->screen_rect().contains(e.position)) {
            d->set_expanded(false);
            p.list = d;
            return;
        }
    }
    Graphic* g = hit(e.position);
    p.hit = g ? g->object() : nullptr;
    p.pressed = g ? handler_object(g->object()) : nullptr;
    e.pointerPress = p.pressed.get();
    // A press elsewhere ends the editing of a field.
    if (InputField* f = focused_.get(); f && (!p.pressed || p.pressed.get() != f->object())) {
        focused_ = nullptr;
        f->end_edit();
    }
    set_pressed(p.pressed.get(), true);
    // The keyboard goes on from the control a pointer pressed.
    if (Object* o = p.pressed.get())
        if (auto* s = o->get_component<Selectable>(); s && std::ranges::count(navigable(), s)) selected_ = s;
    send(p.pressed.get(), [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::pointer(int id, vec2 position, bool down, bool up) {
    // A touch that began and ended between two frames is still a tap.
    if (up && !down && !pointers_.count(id)) down = true;
    Pointer& p = pointers_[id];
    p.seen = true;
    PointerEventData e;
    e.pointerId = id;
    e.position = position;
    if (down) {
        press(p, e);
    } else if (p.pressed && position != p.last) {
        e.pressPosition = p.press_position;
        e.pointerPress = p.pressed.get();
        e.delta = position - p.last;
        send(p.pressed.get(), [&](PointerHandler& h) { h.OnDrag(e); });
    } else if (Dropdown* d = p.list.get(); d && p.option >= 0 && position != p.last) {
        // Sliding a finger over the open list moves the highlight with it.
        if (const int row = d->option_at(position); row >= 0) d->highlighted = row;
    }
    p.last = position;
    if (!up) return;
    e.pressPosition = p.press_position;
    e.pointerPress = p.pressed.get();
    if (Dropdown* d = p.list.get()) {
        if (p.option >= 0 && d->expanded) {
            const int row = d->option_at(position);
            if (row >= 0) d->choose(row);
        }
    } else {
        Object* pressed = p.pressed.get();
        set_pressed(pressed, false);
        send(pressed, [&](PointerHandler& h) { h.OnPointerUp(e); });
        // A click: released over the control that got the press.
        Graphic* g = hit(position);
        Object* under = g ? handler_object(g->object()) : nullptr;
        if (pressed && under == pressed) {
            send(pressed, [&](PointerHandler& h) { h.OnPointerClick(e); });
            if (auto* f = pressed->get_component<InputField>(); f && f->focused) focused_ = f;
        }
    }
    p.pressed = nullptr;
    p.hit = nullptr;
    p.list = nullptr;
    p.option = -1;
    p.seen = false;
}

struct EventSystem::NavInput {
    enum class Dir { None, Up, Down, Left, Right };
    Dir dir = Dir::None;
    bool next = false, prev = false;  // Tab, Shift+Tab
    bool submit = false;              // Enter, controller A
    bool any() const { return dir != Dir::None || next || prev || submit; }
    // The direction as a unit step on the screen (y up).
    vec2 axis() const {
        return dir == Dir::Up ? vec2(0, 1) : dir == Dir::Down ? vec2(0, -1) : dir == Dir::Left ? vec2(-1, 0) : vec2(1, 0);
    }
};

namespace {

// Controls of one canvas that navigation can reach, in hierarchy order.
void nav_collect(Object* o, std::vector<Selectable*>& out) {
    if (!o->active_in_hierarchy()) return;
    if (o->get_component<RectTransform>())
        for (auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->interactable && s->is_active_and_enabled())
                out.push_back(s);
    for (Transform* ch : o->transform().children()) nav_collect(ch->object(), out);
}

vec2 nav_centre(const Selectable* s) { return s->object()->get_component<RectTransform>()->screen_rect().center(); }

// The control nearest to `from` in a direction: the least distance along it, with distance
// across counted double so that a control in line wins over a closer one off to the side.
Selectable* nav_nearest(const std::vector<Selectable*>& all, const Selectable* from, vec2 axis) {
    const vec2 origin = nav_centre(from);
    Selectable* best = nullptr;
    float best_score = std::numeric_limits<float>::infinity();
    for (Selectable* s : all) {
        if (s == from) continue;
        const vec2 d = nav_centre(s) - origin;
        const float along = d.x * axis.x + d.y * axis.y;
        // Controls level with this one (less than a pixel ahead) are not in that direction.
        if (along < 1) continue;
        const float score = along + 2 * std::abs(d.x * axis.y - d.y * axis.x);
        if (score < best_score) {
            best_score = score;
            best = s;
        }
    }
    return best;
}
}  // namespace

std::vector<Selectable*> EventSystem::navigable() const {
    const std::vector<Canvas*> order = canvases();
    std::vector<Selectable*> out;
    for (auto it = order.rbegin(); it != order.rend() && out.empty(); ++it)
        if ((*it)->navigation) nav_collect((*it)->object(), out);
    return out;
}

Selectable* EventSystem::selected() const {
    Selectable* s = selected_.get();
    if (!s) return nullptr;
    const std::vector<Selectable*> all = navigable();
    return std::find(all.begin(), all.end(), s) != all.end() ? s : nullptr;
}

void EventSystem::select(Selectable* s) { selected_ = s; }

void EventSystem::select(Object* o) { selected_ = o ? o->get_component<Selectable>() : nullptr; }

EventSystem::NavInput EventSystem::nav_input() {
    using NavDir = NavInput::Dir;
    const Input& in = engine().input();
    NavInput n;
    auto pressed = [&in](const char* key, const char* pad) { return in.GetKeyDown(key) || in.GetKeyDown(pad); };
    if (pressed("up", "gamepad dpad up")) n.dir = NavDir::Up;
    else if (pressed("down", "gamepad dpad down")) n.dir = NavDir::Down;
    else if (pressed("left", "gamepad dpad left")) n.dir = NavDir::Left;
    else if (pressed("right", "gamepad dpad right")) n.dir = NavDir::Right;
    // The left stick pushed past half way is a direction: one step when pushed, then repeats
    // while held, as a held key does. It counts as held until it comes back under a third, so a
    // thumb resting near half way does not step again and again.
    constexpr float kPush = 0.5f, kRelease = 0.35f;
    constexpr double kFirstRepeat = 0.45, kRepeat = 0.15;
    const vec2 st = in.gamepad_stick(GamepadStick::Left);
    NavDir stick = NavDir::None;
    const vec2 held = stick_dir_ ? NavInput{static_cast<NavDir>(stick_dir_)}.axis() : vec2(0);
    if (stick_dir_ && st.x * held.x + st.y * held.y >= kRelease)
        stick = static_cast<NavDir>(stick_dir_);
    else if (std::max(std::abs(st.x), std::abs(st.y)) >= kPush)
        stick = std::abs(st.x) > std::abs(st.y) ? (st.x > 0 ? NavDir::Right : NavDir::Left)
                                                : (st.y > 0 ? NavDir::Up : NavDir::Down);
    const double now = engine().time().real();
    bool step = false;
    if (static_cast<int>(stick) != stick_dir_) {
        stick_dir_ = static_cast<int>(stick);
        step = stick != NavDir::None;
        stick_repeat_at_ = now + kFirstRepeat;
    } else if (stick != NavDir::None && now >= stick_repeat_at_) {
        step = true;
        stick_repeat_at_ = now + kRepeat;
    }
    if (step && n.dir == NavDir::None) n.dir = stick;
    const bool shift = in.GetKey("left shift") || in.GetKey("right shift");
    n.next = in.GetKeyDown("tab") && !shift;
    n.prev = in.GetKeyDown("tab") && shift;
    n.submit = in.GetKeyDown("return") || in.GetKeyDown("keypad enter") || in.GetKeyDown("gamepad a");
    return n;
}

void EventSystem::navigate(const NavInput& n) {
    using NavDir = NavInput::Dir;
    if (!n.any()) return;
    const std::vector<Selectable*> all = navigable();
    if (all.empty()) return;
    Selectable* cur = selected();
    // The first navigation input only shows the focus: where it was, or on the first control.
    if (!cur || !focus_visible_) {
        if (!cur) selected_ = all.front();
        focus_visible_ = true;
        return;
    }
    if (n.submit) {
        if (auto* b = dynamic_cast<Button*>(cur)) {
            b->press();
        } else if (auto* t = dynamic_cast<Toggle*>(cur)) {
            t->set_is_on(!t->is_on());
        } else if (auto* d = dynamic_cast<Dropdown*>(cur)) {
            d->set_expanded(true);
        } else if (auto* f = dynamic_cast<InputField*>(cur)) {
            if (!f->focused) f->caret_end(false);
            f->focused = true;
            focused_ = f;
        }
        return;
    }
    if (n.next || n.prev) {
        const auto at = std::find(all.begin(), all.end(), cur) - all.begin();
        const auto count = static_cast<std::ptrdiff_t>(all.size());
        selected_ = all[static_cast<size_t>((at + (n.next ? 1 : count - 1)) % count)];
        return;
    }
    if (auto* s = dynamic_cast<Slider*>(cur); s && (n.dir == NavDir::Left || n.dir == NavDir::Right)) {
        const float step = s->whole_numbers() ? 1.f : (s->max_value() - s->min_value()) / 20;
        s->set_value(s->value() + (n.dir == NavDir::Right ? step : -step));
        return;
    }
    if (Selectable* to = nav_nearest(all, cur, n.axis())) selected_ = to;
}

void EventSystem::keyboard() {
    using NavDir = NavInput::Dir;
    Input& in = engine().input();
    const NavInput n = nav_input();
    cancel_used_ = false;
    // A focused control that was hidden, disabled or removed loses the focus for good.
    if (!selected()) selected_ = nullptr;
    if (Dropdown* d = open_list()) {
        if (n.dir == NavDir::Down) d->move_highlight(1);
        if (n.dir == NavDir::Up) d->move_highlight(-1);
        if (n.submit) d->choose(d->highlighted);
        else if (in.cancel_down()) {
            d->set_expanded(false);
            cancel_used_ = true;
        }
        return;
    }
    InputField* f = focused_.get();
    if (f && (!f->focused || !f->is_active_and_enabled())) {
        focused_ = nullptr;
        f = nullptr;
    }
    if (!f) {
        navigate(n);
        return;
    }
    const bool ctrl = in.GetKey("left ctrl") || in.GetKey("right ctrl");
    const bool shift = in.GetKey("left shift") || in.GetKey("right shift");
    if (ctrl) {
        if (in.GetKeyDown("a")) f->select_all();
        if (in.GetKeyDown("c")) f->copy();
        if (in.GetKeyDown("x")) f->cut();
        if (in.GetKeyDown("v")) f->paste();
    } else if (!in.typed_text().empty()) {
        f->type_text(in.typed_text());
    }
    if (in.GetKeyDown("backspace")) f->backspace();
    if (in.GetKeyDown("delete")) f->delete_forward();
    if (in.GetKeyDown("left")) f->move_caret(-1, shift);
    if (in.GetKeyDown("right")) f->move_caret(1, shift);
    if (in.GetKeyDown("home")) f->caret_home(shift);
    if (in.GetKeyDown("end")) f->caret_end(shift);
    if (n.submit || in.cancel_down()) {
        cancel_used_ = !n.submit;
        focused_ = nullptr;
        f->end_edit();
    }
}

}  // namespace eng
