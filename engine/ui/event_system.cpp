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

// The handler for an event: on the hit object or its nearest parent that has one.
template <class Pred>
Object* handler_object(Object* from, Pred accepts) {
    for (Object* o = from; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && accepts(c.get())) return o;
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
}  // namespace

Graphic* EventSystem::hit(vec2 screen) const {
    std::vector<Canvas*> order;
    for (auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->is_active_and_enabled()) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Graphic*> hits;
    for (Canvas* c : order) collect_hits(c->object(), screen, hits);
    return hits.empty() ? nullptr : hits.back();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.hit;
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
    std::erase_if(pointers_, [](auto& kv) { return !kv.second.seen; });
    keyboard();
}

void EventSystem::pointer(int id, vec2 position, bool down, bool up) {
    Pointer& p = pointers_[id];
    p.seen = true;
    PointerEventData e;
    e.pointerId = id;
    e.position = position;
    if (down) {
        Graphic* g = hit(position);
        p.hit = g ? g->object() : nullptr;
        p.press_position = p.last = position;
        p.pressed = g ? handler_object(g->object(), [](Component*) { return true; }) : nullptr;
        e.pressPosition = position;
        e.pointerPress = p.pressed.get();
        // A press elsewhere ends the editing of a field.
        if (InputField* f = focused_.get(); f && (!p.pressed || p.pressed.get() != f->object())) {
            focused_ = nullptr;
            f->end_edit();
        }
        send(p.pressed.get(), [&](PointerHandler& h) { h.OnPointerDown(e); });
    } else if (p.pressed && position != p.last) {
        e.pressPosition = p.press_position;
        e.pointerPress = p.pressed.get();
        e.delta = position - p.last;
        send(p.pressed.get(), [&](PointerHandler& h) { h.OnDrag(e); });
    }
    p.last = position;
    if (up) {
        e.pressPosition = p.press_position;
        e.pointerPress = p.pressed.get();
        Object* pressed = p.pressed.get();
        send(pressed, [&](PointerHandler& h) { h.OnPointerUp(e); });
        // A click: released over the control that got the press.
        Graphic* g = hit(position);
        Object* under = g ? handler_object(g->object(), [](Component*) { return true; }) : nullptr;
        if (pressed && under == pressed) {
            send(pressed, [&](PointerHandler& h) { h.OnPointerClick(e); });
            if (auto* f = pressed->get_component<InputField>(); f && f->focused) focused_ = f;
        }
        p.pressed = nullptr;
        p.hit = nullptr;
        p.seen = false;
    }
}

void EventSystem::keyboard() {
    InputField* f = focused_.get();
    if (!f) return;
    if (!f->focused || !f->is_active_and_enabled()) {
        focused_ = nullptr;
        return;
    }
    Input& in = engine().input();
    if (!in.typed_text().empty()) f->type_text(in.typed_text());
    if (in.GetKeyDown("backspace")) f->backspace();
    if (in.GetKeyDown("return") || in.GetKeyDown("escape")) {
        focused_ = nullptr;
        f->end_edit();
    }
}

}  // namespace eng
