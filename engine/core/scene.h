#pragma once
// A scene: owns its objects, runs their callbacks, sequences, scheduled calls and removals.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace eng {

// A per-scene service stepped by the frame loop (the physics world is one).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Start of a frame, after input was read and before any physics step (UI events go here).
    virtual void early_frame() {}
    // One physics step of `dt` game seconds, after FixedUpdate.
    virtual void physics_step(float /*dt*/) {}
    // After the step: contact, trigger and joint-break callbacks are sent from here.
    virtual void after_physics_step() {}
    // Once per frame, after LateUpdate and before drawing.
    virtual void late_frame() {}
};

class Scene {
public:
    // A running scene calls back its components; a template library's scene never does.
    explicit Scene(std::string name, bool running = true);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool running() const { return running_; }
    // A scene is built not running (no callbacks), then started when it becomes active.
    void start_running() { running_ = true; }
    // Build-list index of the scene file, -1 when not from the build list.
    int build_index() const { return build_index_; }
    void set_build_index(int i) { build_index_ = i; }

    // A new empty object, active, at the origin under `parent` (nullptr: scene root).
    Object* create_object(std::string name, Transform* parent = nullptr);
    // Deep copy of `original` (a template or a live object) at a world pose, under `parent`.
    // References inside the copied tree are remapped to the copy; creation steps run before return.
    Object* instantiate(const Object& original, const vec3& position, const quat& rotation,
                        Transform* parent = nullptr);
    // Same, keeping the original's local pose.
    Object* instantiate(const Object& original, Transform* parent = nullptr);

    // Removal at the end of the frame, or after `delay` game seconds; children go too.
    void destroy(Object* obj, float delay = 0);
    void destroy(Component* c, float delay = 0);

    // Active objects with the tag, in creation order.
    std::vector<Object*> find_all_with_tag(const std::string& tag) const;
    Object* find_with_tag(const std::string& tag) const;
    int count_with_tag(const std::string& tag) const;
    // Object by path from the root ("/A/B"); inactive objects included.
    Object* find_path(const std::string& path) const;
    Object* find(const std::string& name) const;
    // Root objects in order.
    std::vector<Object*> roots() const;
    // Every object in creation order (live ones; removals pending included).
    std::vector<Object*> objects() const;
    size_t object_count() const { return live_objects_; }
    // Counts every change of any transform in the scene: a system that finds it unchanged knows
    // nothing moved without walking its objects.
    uint64_t pose_changes() const { return pose_changes_; }

    // Per-scene systems, created by their own modules.
    template <class T>
    T* system() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& add_system(std::unique_ptr<T> s) {
        T& ref = *s;
        systems_[std::type_index(typeid(T))] = std::move(s);
        system_order_.push_back(&ref);
        return ref;
    }

    // Frame loop phases (engine use).
    void early_frame();
    void run_pending_starts();
    void fixed_update();
    void physics_step(float dt);
    void update();
    void late_update();
    void process_removals(bool all_now = false);
    void application_quit();
    // Makes every object of a loaded file come alive: all creation steps, then starts are pending.
    void awake_all();

    // Sequences and scheduled calls (component use).
    void start_sequence(Component* owner, Seq s);
    void stop_sequences(const Object* obj);
    void stop_sequences(const Component* owner);
    void invoke(Component* owner, const std::string& method, float delay);
    void cancel_invoke(const Component* owner, const std::string* method);
    bool is_invoking(const Component* owner, const std::string& method) const;

    // Object and component bookkeeping (Object use).
    void tag_changed(Object* o, const std::string& old_tag);
    void component_attached(Component* c);
    void activation_changed(Object* root, bool active);

private:
    friend class Transform;
    struct SeqEntry;
    struct InvokeEntry;
    struct Removal;

    void awake_component(Component* c);
    void enable_component(Component* c);
    void disable_component(Component* c);
    void start_component(Component* c);
    void remove_object_now(Object* o);
    void register_object(Object* o);
    void run_sequences(WaitKind kind);
    void sweep_sequences();
    Object* copy_tree(const Object& src, Transform* parent,
                      std::unordered_map<const Object*, Object*>& objects,
                      std::unordered_map<const Component*, Component*>& components);

    std::string name_;
    bool running_;
    int build_index_ = -1;
    std::vector<std::unique_ptr<Object>> owned_;
    size_t live_objects_ = 0;
    std::vector<Object*> root_list_;  // may hold nullptr until compacted
    std::unordered_map<std::string, std::vector<Object*>> by_tag_;
    uint64_t pose_changes_ = 0;
    std::vector<Component*> behaviours_;  // awake components with per-frame callbacks; nullptr holes
    std::vector<Ref<Component>> pending_start_;  // weak: a component may go before its start
    std::vector<std::unique_ptr<SeqEntry>> sequences_;
    std::vector<InvokeEntry> invokes_;
    std::vector<Removal> removals_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> system_order_;
    bool dispatching_ = false;
};

}  // namespace eng
