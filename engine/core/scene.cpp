/*
 * Owns the objects of a scene and drives their components through creation, per-frame callbacks,
 * sequences, scheduled calls and removal. User callbacks may add, stop or destroy things while a
 * list is being walked, so loops work on snapshots or fixed counts, and entries are marked or
 * nulled first and erased later. Destruction is queued by destroy and carried out in
 * process_removals, which also compacts the lists. Within update the order is pending Start calls,
 * Update, sequences, then scheduled calls.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"

namespace eng {

struct Scene::SeqEntry {
    Seq::Handle handle;
    // Compared by address in stop_sequences; owner_ref is what tells whether the component is
    // still alive.
    Component* owner;
    Ref<Component> owner_ref;
    const Object* object;
    // Frame and physics step of the last suspension. A sequence resumes only once the matching
    // counter has moved past it.
    int64_t suspend_frame = 0;
    int64_t suspend_step = 0;
    bool cancelled = false;
    // Set while the coroutine is on the call stack; sweep_sequences must not destroy its handle
    // then.
    bool running = false;
};

struct Scene::InvokeEntry {
    Ref<Component> target;
    std::string method;
    double due;
    // A call is made only in a later frame than this one, even with a delay of zero.
    int64_t added_frame;
    bool cancelled = false;
};

// A queued destruction. One of object and component is set, the other is null.
struct Scene::Removal {
    Ref<Object> object;
    Ref<Component> component;
    double due;
    bool at_once;
};

namespace {
// Only types with one of these callbacks enter behaviours_, so the per-frame loops pass over fewer
// components.
constexpr uint32_t kPerFrame = kFixedUpdate | kUpdate | kLateUpdate | kQuit;
}

Scene::Scene(std::string name, bool running) : name_(std::move(name)), running_(running) {}

Scene::~Scene() {
    // Objects first (their components leave the systems), then the systems.
    for (Object* r : roots()) remove_object_now(r);
    // Coroutine frames are not freed by their handles, so any sequence still suspended has to be
    // destroyed by hand.
    for (auto& s : sequences_)
        if (s->handle) s->handle.destroy();
    sequences_.clear();
    owned_.clear();
    system_order_.clear();
    systems_.clear();
}

// ---- objects ----

void Scene::register_object(Object* o) {
    // Takes ownership and records the object's index in three lists, so that removal needs no
    // search. The tag must already be set, because it selects the list.
    o->scene_slot_ = owned_.size();
    owned_.emplace_back(o);
    ++live_objects_;
    o->root_slot_ = root_list_.size();
    // Every object is listed here, children too; roots() filters by parent, so reparenting need
    // not touch this list.
    root_list_.push_back(o);
    auto& list = by_tag_[o->tag_];
    o->tag_slot_ = list.size();
    list.push_back(o);
}

Object* Scene::create_object(std::string name, Transform* parent) {
    Object* o = new Object(this, std::move(name));
    register_object(o);
    if (parent) o->transform().set_parent(parent, false);
    return o;
}

void Scene::tag_changed(Object* o, const std::string& old_tag) {
    auto& from = by_tag_[old_tag];
    Object* last = from.back();
    // Fills the gap with the last entry, which is constant time but changes the order of the tag
    // list. With [A, B, C], retagging A leaves [C, B]. When the object is itself last, this just
    // writes it onto its own place.
    from[o->tag_slot_] = last;
    last->tag_slot_ = o->tag_slot_;
    from.pop_back();
    auto& to = by_tag_[o->tag_];
    o->tag_slot_ = to.size();
    to.push_back(o);
}

std::vector<Object*> Scene::find_all_with_tag(const std::string& tag) const {
    std::vector<Object*> out;
    auto it = by_tag_.find(tag);
    if (it == by_tag_.end()) return out;
    for (Object* o : it->second)
        if (o->active_in_hierarchy()) out.push_back(o);
    return out;
}

Object* Scene::find_with_tag(const std::string& tag) const {
    auto it = by_tag_.find(tag);
    if (it == by_tag_.end()) return nullptr;
    for (Object* o : it->second)
        if (o->active_in_hierarchy()) return o;
    return nullptr;
}

int Scene::count_with_tag(const std::string& tag) const {
    auto it = by_tag_.find(tag);
    if (it == by_tag_.end()) return 0;
    int n = 0;
    for (Object* o : it->second) n += o->active_in_hierarchy() ? 1 : 0;
    return n;
}

// Returns a copy, so callers can remove objects while walking it. Null entries are objects removed
// since the last compaction.
std::vector<Object*> Scene::roots() const {
    std::vector<Object*> out;
    for (Object* o : root_list_)
        if (o && !o->transform().parent()) out.push_back(o);
    return out;
}

// Lists a parent before its children, an order that awake_all and remove_object_now build on.
static void collect_tree(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (Transform* c : o->transform().children()) collect_tree(c->object(), out);
}

std::vector<Object*> Scene::objects() const {
    std::vector<Object*> out;
    out.reserve(live_objects_);
    for (Object* r : roots()) collect_tree(r, out);
    return out;
}

// Searches inactive objects too; among equal names the first in tree order wins.
Object* Scene::find(const std::string& name) const {
    for (Object* o : objects())
        if (o->name() == name) return o;
    return nullptr;
}

Object* Scene::find_path(const std::string& path) const {
    size_t pos = 0;
    if (!path.empty() && path[0] == '/') pos = 1;
    Object* current = nullptr;
    // For "/House/Wall 3" the first pass takes "House" from positions 1 to 5 and moves pos to 7;
    // the second takes "Wall 3" and moves pos to 14, past the size of 13, which ends the loop.
    // Among siblings of the same name only the first is followed, with no backtracking.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        const std::string part = path.substr(pos, next - pos);
        Object* found = nullptr;
        if (!current) {
            for (Object* r : roots())
                if (r->name() == part) {
                    found = r;
                    break;
                }
        } else {
            for (Transform* c : current->transform().children())
                if (c->object()->name() == part) {
                    found = c->object();
                    break;
                }
        }
        if (!found) return nullptr;
        current = found;
        pos = next + 1;
    }
    return current;
}

// ---- copies ----

Object* Scene::copy_tree(const Object& src, Transform* parent, std::unordered_map<const Object*, Object*>& objects,
                         std::unordered_map<const Component*, Component*>& components) {
    Object* o = new Object(this, src.name_);
    // Set before register_object, which files the object under its tag.
    o->tag_ = src.tag_;
    o->layer_ = src.layer_;
    o->active_self_ = src.active_self_;
    register_object(o);
    o->transform_.local_pos_ = src.transform_.local_pos_;
    o->transform_.local_rot_ = src.transform_.local_rot_;
    o->transform_.local_scale_ = src.transform_.local_scale_;
    if (parent) o->transform().set_parent(parent, false);
    // active_self_ was written directly, so the cached flag must be worked out again. No notice is
    // sent, as the creation steps run later from instantiate.
    o->refresh_active(false);
    // Both maps lead from original to copy; instantiate uses them to redirect references once the
    // whole tree exists.
    objects[&src] = o;
    for (auto& c : src.components_) {
        // A component that cannot be cloned is logged and left out, and the rest of the object is
        // still copied.
        if (!c->type_->clone) {
            log_error("cannot copy component " + c->type_name() + " of " + src.name_);
            continue;
        }
        auto copy = c->type_->clone(*c);
        copy->set_type_(c->type_);
        copy->object_ = o;
        components[c.get()] = copy.get();
        o->components_.push_back(std::move(copy));
    }
    for (Transform* ch : src.transform_.children()) copy_tree(*ch->object(), &o->transform_, objects, components);
    return o;
}

Object* Scene::instantiate(const Object& original, Transform* parent) {
    std::unordered_map<const Object*, Object*> objs;
    std::unordered_map<const Component*, Component*> comps;
    Object* root = copy_tree(original, parent, objs, comps);
    const Remap remap{&objs, &comps};
    std::vector<Component*> made;
    made.reserve(comps.size());
    for (Object* o : [&] {
             std::vector<Object*> v;
             collect_tree(root, v);
             return v;
         }()) {
        for (auto& c : o->components_) {
            // References can point anywhere in the tree, so remapping has to wait until every copy
            // is made.
            for (const FieldInfo* f : c->type_->all_fields()) f->remap(c.get(), remap);
            made.push_back(c.get());
        }
    }
    // Runs last, in a separate loop, so that an Awake finds all components of the copy with their
    // references already remapped.
    for (Component* c : made) component_attached(c);
    return root;
}

Object* Scene::instantiate(const Object& original, const vec3& position, const quat& rotation, Transform* parent) {
    // Place before the creation steps run, so they see the final pose.
    std::unordered_map<const Object*, Object*> objs;
    std::unordered_map<const Component*, Component*> comps;
    Object* root = copy_tree(original, parent, objs, comps);
    root->transform().set_pose(position, rotation);
    const Remap remap{&objs, &comps};
    std::vector<Object*> tree;
    collect_tree(root, tree);
    std::vector<Component*> made;
    made.reserve(comps.size());
    for (Object* o : tree)
        for (auto& c : o->components_) {
            for (const FieldInfo* f : c->type_->all_fields()) f->remap(c.get(), remap);
            made.push_back(c.get());
        }
    for (Component* c : made) component_attached(c);
    return root;
}

// ---- lifecycle ----

void Scene::component_attached(Component* c) {
    // Before the scene runs, components are only stored; awake_all creates them later. One on an
    // inactive object waits for activation_changed.
    if (!running_) return;
    if (c->object_->active_in_hierarchy()) awake_component(c);
}

void Scene::awake_all() {
    std::vector<Component*> all;
    for (Object* o : objects())
        if (o->active_in_hierarchy())
            for (auto& c : o->components_) all.push_back(c.get());
    // Weak references, because an Awake may remove components that are still waiting in this list.
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (auto& r : refs)
        if (Component* c = r.get()) awake_component(c);
}

void Scene::awake_component(Component* c) {
    // An earlier Awake may have switched this object off (a control scheme hiding the other
    // player); it is then created when first activated, not now.
    if (c->awoken_ || c->destroyed_ || !c->object_->active_in_hierarchy()) return;
    // Set before the callback, so that an Awake which toggles its own object does not run a second
    // time.
    c->awoken_ = true;
    if (c->type_->callbacks & kPerFrame) {
        c->behaviour_slot_ = behaviours_.size();
        behaviours_.push_back(c);
    }
    // Queued before Awake, so components created inside it get their Start after this one.
    pending_start_.push_back(c);
    Ref<Component> alive(c);
    c->Awake();
    // Awake may have removed the component, so the reference is checked before it is touched
    // again.
    if (alive && !c->destroyed_) enable_component(c);
}

void Scene::enable_component(Component* c) {
    // enable_called_ pairs the callbacks: OnEnable does not repeat without an OnDisable between,
    // and OnDisable runs only after an OnEnable.
    if (c->enable_called_ || !c->enabled_ || !c->object_->active_in_hierarchy()) return;
    c->enable_called_ = true;
    c->OnEnable();
}

void Scene::disable_component(Component* c) {
    if (!c->enable_called_) return;
    c->enable_called_ = false;
    c->OnDisable();
}

void Scene::activation_changed(Object* o, bool active) {
    if (!running_) return;
    // Snapshot of the components, since the callbacks below may add or remove some.
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        if (active) {
            if (!c->awoken_) awake_component(c);
            else enable_component(c);
        } else {
            disable_component(c);
        }
    }
    // Sequences end when their object is switched off, and switching it on again does not restart
    // them.
    if (!active) stop_sequences(o);
}

void Scene::start_component(Component* c) {
    c->started_ = true;
    c->Start();
}

void Scene::run_pending_starts() {
    std::vector<Ref<Component>> waiting;
    // Start may create further components, which land in pending_start_ again; looping until it is
    // empty starts them in the same frame. Those not active and enabled are kept for the next
    // call.
    while (!pending_start_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pending_start_);
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c || c->started_ || c->destroyed_) continue;
            if (c->is_active_and_enabled()) start_component(c);
            else waiting.push_back(r);
        }
    }
    pending_start_ = std::move(waiting);
}

template <class F>
static void each_behaviour(std::vector<Component*>& list, uint32_t bit, F&& f) {
    // The count is fixed up front, so components added by a callback wait for the next pass.
    // Indexing survives growth of the vector, and removed entries are null.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && (c->callbacks_() & bit) && c->started() && c->is_active_and_enabled()) f(c);
    }
}

void Scene::early_frame() {
    // The size is read again each time, so a system appended during the loop is reached as well.
    for (size_t i = 0; i < system_order_.size(); ++i) system_order_[i]->early_frame();
}

void Scene::fixed_update() {
    each_behaviour(behaviours_, kFixedUpdate, [](Component* c) { c->FixedUpdate(); });
}

void Scene::physics_step(float dt) {
    for (SceneSystem* s : system_order_) s->physics_step(dt);
    // A second loop, so every system has stepped before one reacts to the results. Sequences
    // waiting for a step resume after both.
    for (SceneSystem* s : system_order_) s->after_physics_step();
    run_sequences(WaitKind::PhysicsStep);
}

void Scene::update() {
    run_pending_starts();
    each_behaviour(behaviours_, kUpdate, [](Component* c) { c->Update(); });
    run_sequences(WaitKind::Frame);
    // Scheduled calls that are due.
    const double now = time().frame_game();
    const int64_t frame = time().frame();
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        // The small tolerance keeps rounding in the sum of time and delay from pushing a call back
        // a frame.
        if (invokes_[i].cancelled || now + 1e-9 < invokes_[i].due || invokes_[i].added_frame >= frame) continue;
        // Marked before the call, so that the method can schedule itself again and is_invoking
        // reports only the new entry.
        invokes_[i].cancelled = true;
        Component* c = invokes_[i].target.get();
        if (!c || c->destroyed_) continue;
        // Copied, because the call may grow invokes_ and move its entries.
        const std::string method = invokes_[i].method;
        const MethodInfo* m = c->type_info().find_method(method);
        if (!m) {
            log_error("scheduled call to unknown method " + c->type_name() + "." + method);
            continue;
        }
        // A refused argument (the data layer's ArgError) skips this call, not the frame.
        try {
            m->call(*c, nullptr);
        } catch (const std::invalid_argument& e) {
            log_error("scheduled call " + c->type_name() + "." + method + " not made: " + e.what());
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void Scene::late_update() {
    each_behaviour(behaviours_, kLateUpdate, [](Component* c) { c->LateUpdate(); });
    // Systems come after the components, so they see what LateUpdate changed.
    for (SceneSystem* s : system_order_) s->late_frame();
}

void Scene::application_quit() {
    each_behaviour(behaviours_, kQuit, [](Component* c) { c->OnApplicationQuit(); });
}

// ---- removal ----

void Scene::destroy(Object* obj, float delay) {
    if (!obj) return;
    // Written this way round so that zero, negative and NaN delays all count as immediate.
    const bool at_once = !(delay > 0);
    removals_.push_back(Removal{Ref<Object>(obj), nullptr, time().frame_game() + (at_once ? 0 : delay), at_once});
    // Only immediate removals are marked; with a delay the object does not report destroy_pending
    // while it waits.
    if (at_once) obj->destroy_pending_ = true;
}

void Scene::destroy(Component* c, float delay) {
    if (!c) return;
    const bool at_once = !(delay > 0);
    removals_.push_back(Removal{nullptr, Ref<Component>(c), time().frame_game() + (at_once ? 0 : delay), at_once});
}

void Scene::remove_object_now(Object* root) {
    std::vector<Object*> tree;
    collect_tree(root, tree);
    // Disables the whole tree before the first OnDestroy, and calls every OnDestroy before
    // anything is freed, so handlers can still reach the other objects of the tree. Components
    // that never had Awake get neither callback.
    for (Object* o : tree)
        for (auto& c : o->components_)
            if (c->awoken_) disable_component(c.get());
    for (Object* o : tree)
        for (auto& c : o->components_)
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
    for (Object* o : tree) {
        stop_sequences(o);
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            // Nulled instead of erased, which keeps the other slots valid; process_removals closes
            // the gaps.
            if (c->behaviour_slot_ != SIZE_MAX) behaviours_[c->behaviour_slot_] = nullptr;
            c->end_life();
        }
        o->end_life();
    }
    root->transform().set_parent(nullptr, false);
    // Free bottom-up so that no child outlives its parent's pointers.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        Object* o = *it;
        auto& tag_list = by_tag_[o->tag_];
        Object* last_t = tag_list.back();
        tag_list[o->tag_slot_] = last_t;
        last_t->tag_slot_ = o->tag_slot_;
        tag_list.pop_back();
        root_list_[o->root_slot_] = nullptr;
        const size_t slot = o->scene_slot_;
        std::unique_ptr<Object> doomed = std::move(owned_[slot]);
        // When the object is last, owned_.back() is the pointer just moved out, so there is
        // nothing to move into the slot.
        if (slot + 1 != owned_.size()) {
            owned_[slot] = std::move(owned_.back());
            owned_[slot]->scene_slot_ = slot;
        }
        owned_.pop_back();
        --live_objects_;
        // The children are already freed, so their pointers are dropped before the destructor
        // runs.
        doomed->transform_.children_.clear();
        doomed->transform_.parent_ = nullptr;
    }
}

void Scene::process_removals(bool all_now) {
    const double now = time().frame_game();
    bool any = false;
    // Removals made by OnDestroy handlers are taken in the same pass.
    for (size_t i = 0; i < removals_.size(); ++i) {
        // A copy, because OnDestroy may queue more removals and reallocate the vector.
        Removal r = removals_[i];
        if (!all_now && !r.at_once && now + 1e-9 < r.due) continue;
        removals_[i].at_once = true;
        removals_[i].due = -1;  // marks done
        // An object queued twice, or already removed with its parent, gives null here and is
        // skipped.
        if (Object* o = r.object.get()) {
            any = true;
            remove_object_now(o);
        } else if (Component* c = r.component.get()) {
            any = true;
            Object* owner = c->object_;
            if (c->awoken_) {
                disable_component(c);
                if (!c->destroyed_) {
                    c->destroyed_ = true;
                    c->OnDestroy();
                }
            }
            c->destroyed_ = true;
            stop_sequences(c);
            if (c->behaviour_slot_ != SIZE_MAX) behaviours_[c->behaviour_slot_] = nullptr;
            auto& list = owner->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
    }
    // Drops finished entries and those whose target has gone by other means; delayed ones stay.
    std::erase_if(removals_, [](const Removal& r) { return r.due < 0 || (!r.object && !r.component); });
    if (!any) return;
    std::erase(root_list_, nullptr);
    // Erasing the nulls shifted the entries, so each object must learn its new index.
    for (size_t i = 0; i < root_list_.size(); ++i) root_list_[i]->root_slot_ = i;
    // Compact the callback list, keeping order.
    size_t w = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Component* c = behaviours_[i]) {
            c->behaviour_slot_ = w;
            behaviours_[w++] = c;
        }
    behaviours_.resize(w);
    sweep_sequences();
}

// ---- sequences and scheduled calls ----

void Scene::start_sequence(Component* owner, Seq s) {
    Seq::Handle h = s.release();
    if (!h) return;
    // The handle was released from s, so it is destroyed here when the owner cannot run it.
    if (!owner->object_->active_in_hierarchy() || owner->destroyed_) {
        h.destroy();
        return;
    }
    h.promise().owner = owner->object_->path() + " (" + owner->type_name() + ")";
    auto e = std::make_unique<SeqEntry>();
    e->handle = h;
    e->owner = owner;
    e->owner_ref = Ref<Component>(owner);
    e->object = owner->object_;
    // Stays valid if the first stretch starts more sequences, since growing the vector moves only
    // the unique_ptrs.
    SeqEntry* raw = e.get();
    sequences_.push_back(std::move(e));
    raw->running = true;
    // Runs up to the first wait right away, inside the caller.
    h.resume();
    raw->running = false;
    raw->suspend_frame = time().frame();
    raw->suspend_step = time().physics_steps();
    if (h.done()) raw->cancelled = true;
    // During a dispatch the sweep is left to run_sequences, which is indexing this vector.
    if (raw->cancelled && !dispatching_) sweep_sequences();
}

void Scene::run_sequences(WaitKind kind) {
    const double game = time().frame_game();
    const double real = time().real();
    const int64_t frame = time().frame();
    const int64_t steps = time().physics_steps();
    // Sequences started during this pass lie beyond n and are not resumed by it.
    const size_t n = sequences_.size();
    const bool outer = !dispatching_;
    dispatching_ = true;
    for (size_t i = 0; i < n; ++i) {
        SeqEntry* e = sequences_[i].get();
        if (e->cancelled || e->running) continue;
        if (!e->owner_ref) {
            e->cancelled = true;
            continue;
        }
        const Wait& w = e->handle.promise().wait;
        bool due = false;
        if (kind == WaitKind::PhysicsStep) {
            // Waits for a physics step are served only by the call from physics_step, all other
            // waits only by the one from update.
            due = w.kind == WaitKind::PhysicsStep && steps > e->suspend_step;
        } else if (frame > e->suspend_frame) {
            if (w.kind == WaitKind::Frame || w.kind == WaitKind::None) due = true;
            else if (w.kind == WaitKind::GameSeconds) due = game + 1e-9 >= w.until;
            else if (w.kind == WaitKind::RealSeconds) due = real + 1e-9 >= w.until;
        }
        if (!due) continue;
        e->running = true;
        e->handle.resume();
        e->running = false;
        e->suspend_frame = frame;
        e->suspend_step = time().physics_steps();
        // A finished coroutine must not be resumed again, so it is marked for the sweep.
        if (e->handle.done()) e->cancelled = true;
    }
    // Only the outermost dispatch sweeps; a nested one would shift entries under the loop still
    // running.
    if (outer) {
        dispatching_ = false;
        sweep_sequences();
    }
}

void Scene::sweep_sequences() {
    std::erase_if(sequences_, [](const std::unique_ptr<SeqEntry>& e) {
        if (!e->cancelled || e->running) return false;
        e->handle.destroy();
        return true;
    });
}

void Scene::stop_sequences(const Object* obj) {
    bool any = false;
    for (auto& e : sequences_)
        if (e->object == obj && !e->cancelled) {
            // Only marks the entry. A sequence that stops itself runs on to its next wait and is
            // destroyed by a later sweep.
            e->cancelled = true;
            any = true;
        }
    if (any && !dispatching_) sweep_sequences();
}

void Scene::stop_sequences(const Component* owner) {
    bool any = false;
    for (auto& e : sequences_)
        if (e->owner == owner && !e->cancelled) {
            e->cancelled = true;
            any = true;
        }
    if (any && !dispatching_) sweep_sequences();
}

void Scene::invoke(Component* owner, const std::string& method, float delay) {
    // Negative delays count as zero.
    invokes_.push_back(InvokeEntry{Ref<Component>(owner), method, time().frame_game() + std::max(0.f, delay),
                                   time().frame()});
}

void Scene::cancel_invoke(const Component* owner, const std::string* method) {
    // A null method cancels every call of this owner. Entries are only marked, because this may
    // run inside the loop in update, which erases them afterwards.
    for (auto& e : invokes_)
        if (e.target.get() == owner && (!method || e.method == *method)) e.cancelled = true;
}

bool Scene::is_invoking(const Component* owner, const std::string& method) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.target.get() == owner && e.method == method) return true;
    return false;
}

}  // namespace eng
