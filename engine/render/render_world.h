#pragma once
// What a scene has to draw: the live, enabled cameras, renderers, lights and post effects.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"

namespace eng {

class Camera;
class MeshRenderer;
class Light;
class AmbientOcclusion;
class Vignette;
class TerrainRenderer;
class ParticleRenderer;
class Environment;

// Components in no particular order; add and remove are O(1). Holds no ownership.
template <class T>
class ComponentList {
public:
    void add(T* c) {
        if (slots_.emplace(c, items_.size()).second) items_.push_back(c);
    }
    void remove(T* c) {
        auto it = slots_.find(c);
        if (it == slots_.end()) return;
        const size_t i = it->second;
        slots_.erase(it);
        if (i + 1 != items_.size()) {
            items_[i] = items_.back();
            slots_[items_[i]] = i;
        }
        items_.pop_back();
    }
    const std::vector<T*>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
    std::unordered_map<const T*, size_t> slots_;
};

// Per-scene list of drawable things; components join while active and enabled.
class RenderWorld final : public SceneSystem {
public:
    // The scene's render world, made on first use.
    static RenderWorld& of(Scene& scene);

    ComponentList<Camera> cameras;
    ComponentList<MeshRenderer> renderers;
    ComponentList<Light> lights;
    ComponentList<AmbientOcclusion> ambient_occlusions;
    ComponentList<Vignette> vignettes;
    ComponentList<TerrainRenderer> terrains;
    ComponentList<ParticleRenderer> particles;
    ComponentList<Environment> environments;

    // Enabled camera with the highest depth (the first of equals); nullptr when none.
    Camera* main_camera() const;
    // Enabled cameras, lowest depth first (the drawing order).
    std::vector<Camera*> cameras_in_draw_order() const;
};

}  // namespace eng
