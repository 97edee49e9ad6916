#include "engine/ui/event_system.h"

#include <algorithm>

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

void EventSystem::keyboard() {
    Input& in = engine().input();
    const bool enter = in.GetKeyDown("return") || in.GetKeyDown("keypad enter");
    cancel_used_ = false;
    if (Dropdown* d = open_list()) {
        if (in.GetKeyDown("down")) d->move_highlight(1);
        if (in.GetKeyDown("up")) d->move_highlight(-1);
        if (enter) d->choose(d->highlighted);
        else if (in.GetKeyDown("escape")) {
            d->set_expanded(false);
            cancel_used_ = true;
        }
        return;
    }
    InputField* f = focused_.get();
    if (!f) return;
    if (!f->focused || !f->is_active_and_enabled()) {
        focused_ = nullptr;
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
    if (enter || in.GetKeyDown("escape")) {
        cancel_used_ = !enter;
        focused_ = nullptr;
        f->end_edit();
    }
}

}  // namespace eng
