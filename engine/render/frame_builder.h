#pragma once
// Turns a scene's render world into a FramePlan: culling, batching by mesh, lights, shadow fit.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/frame_plan.h"
#include "engine/render/quality.h"

namespace eng {

class RenderWorld;
struct Frustum;
struct Material;
class MeshRenderer;

// Which texture array layer holds a texture. The GL backend hands out layers (loading as it goes);
// headless code uses the stand-in below.
class TextureSlots {
public:
    virtual ~TextureSlots() = default;
    // Array group for a material whose colour texture is `albedo` (empty: no texture).
    virtual int group_for(const std::string& albedo) = 0;
    // Layer of a texture in a group; layer 0 is plain white (colour) or flat (normal map).
    virtual uint16_t layer_for(int group, const std::string& path, bool normal_map) = 0;
};

// Every texture in group 0, layers numbered in order of first use.
class CountingTextureSlots final : public TextureSlots {
public:
    int group_for(const std::string&) override { return 0; }
    uint16_t layer_for(int, const std::string& path, bool) override;

private:
    std::unordered_map<std::string, uint16_t> layers_;
};

// Keeps its buffers from frame to frame so that building allocates little.
class FrameBuilder {
public:
    // The plan for a screen of width × height pixels; valid until the next build.
    const FramePlan& build(RenderWorld& world, int width, int height, const QualityLevel& quality,
                           TextureSlots& slots);

private:
    struct Resolved {
        int group = 0;
        uint16_t albedo = 0, normal = 0;
        uint32_t color = 0xffffffff;
        uint8_t metallic = 0, smoothness = 0;
        uint32_t emission = 0;
        uint32_t tiling = 0;
        float wind = 0;
        bool vary = false;
        vec4 color_value{1};  // unpacked, for tinting per object
        bool transparent = false;
    };
    struct MemoKey {
        const Material* material;
        int group;
        bool operator==(const MemoKey&) const = default;
    };
    struct MemoHash {
        size_t operator()(const MemoKey& k) const {
            return std::hash<const void*>()(k.material) ^ (static_cast<size_t>(k.group) * 0x9e3779b97f4a7c15ull);
        }
    };
    struct BatchKey {
        const Mesh* mesh;
        int group;
        bool transparent;
        float wind;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchHash {
        size_t operator()(const BatchKey& k) const {
            return std::hash<const void*>()(k.mesh) ^ (static_cast<size_t>(k.group) << 1) ^ (k.transparent ? 0x55555 : 0) ^
                   (k.wind > 0 ? 0xAAAA0 : 0);
        }
    };

    const Resolved& resolve(const Material* m, int group, TextureSlots& slots);
    void build_view(RenderWorld& world, const Camera& cam, ViewPlan& v, const QualityLevel& q, TextureSlots& slots);
    // Steps of build_view that use the builder's own indexes and scratch buffers.
    void clear_view(ViewPlan& v);
    void add_meshes(RenderWorld& world, const Frustum& frustum, ViewPlan& v, TextureSlots& slots);
    static void vary_look(uint32_t seed, const Resolved& r0, const Resolved& r1, PackedInstance& inst);
    void add_instance(ViewPlan& v, MeshRenderer& mr, const MeshRef& mesh, const glm::mat4& model, const Material* m0,
                      const Material* m1, TextureSlots& slots);
    void sort_transparent(ViewPlan& v, const vec3& view_fwd);
    void add_particles(RenderWorld& world, ViewPlan& v);
    void sort_particles(ViewPlan& v, const vec3& view_fwd);
    MeshBatch& batch_for(ViewPlan& v, const MeshRef& mesh, int group, bool transparent, float wind);
    CasterBatch& caster_for(ViewPlan& v, const MeshRef& mesh);

    FramePlan plan_;
    std::unordered_map<MemoKey, Resolved, MemoHash> memo_;
    std::unordered_map<const Material*, int> group_memo_;
    std::unordered_map<BatchKey, size_t, BatchHash> batch_index_;
    std::unordered_map<const Mesh*, size_t> caster_index_;
    std::vector<std::pair<float, uint32_t>> sort_keys_;
    std::vector<PackedInstance> sort_scratch_;
    std::vector<ParticleInstance> particle_scratch_;
};

}  // namespace eng
