#pragma once
// The OpenGL 3.3 renderer: draws a scene's FramePlan into an off-screen image, shows it, reads it back.
#include <cstdint>
#include <memory>

#include <epoxy/gl.h>

#include "engine/render/frame_builder.h"
#include "engine/render/gl/mesh_cache.h"
#include "engine/render/gl/mesh_pool.h"
#include "engine/render/gl/render_targets.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/gl/terrain_drawer.h"
#include "engine/render/gl/texture_store.h"
#include "engine/render/image_file.h"
#include "engine/render/renderer.h"

namespace eng {
class Scene;
}

namespace eng::gl {

// What the last frame cost.
struct RenderStats {
    int draw_calls = 0;
    size_t instances = 0;   // meshes drawn
    size_t particles = 0;
    double build_ms = 0;    // CPU time preparing the plan
    double submit_ms = 0;   // CPU time issuing GL calls (GL may work on after)
};

class GlRenderer final : public Renderer {
public:
    // Needs a current GL 3.3 core context. Throws RenderError (a shader file missing or broken).
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void render(Scene* scene, int width, int height) override;
    void present(int window_width, int window_height) override;
    PixelImage read_image() override;
    bool has_image() const override { return targets_.width() > 0 && frames_ > 0; }
    const RenderStats& stats() const { return stats_; }

private:
    struct FrameUniforms;
    void upload_frame_uniforms(const ViewPlan& v);
    // Binds the view's shadow map (or the never-shadowed stand-in), leaving the upload unit active.
    void bind_shadow_map(const ViewPlan& v);
    void draw_shadows(const ViewPlan& v);
    void draw_meshes(const ViewPlan& v, const std::vector<MeshBatch>& batches, bool transparent);
    void draw_terrains(const ViewPlan& v);
    void draw_sky(const ViewPlan& v);
    void copy_depth(const ViewPlan& v);
    void draw_ambient_occlusion(const ViewPlan& v);
    void draw_particles(const ViewPlan& v);
    void composite(const FramePlan& plan);
    void stream(GLuint buffer, const void* data, size_t bytes);

    // Instances of pooled meshes of one size class whose textures share one array group.
    struct PooledDraw {
        int size_class = 0;
        int group = 0;
        float wind = 0;
        std::vector<PackedInstance> instances;
        std::vector<uint32_t> meshes;  // first index and triangle count per instance
    };
    struct PooledCasters {
        std::vector<CasterInstance> instances;
        std::vector<uint32_t> meshes;
    };
    PooledDraw& pooled_draw(int size_class, int group, float wind);

    ShaderProgram lit_, glass_, lit_pooled_, glass_pooled_, shadow_, shadow_pooled_, shadow_terrain_, terrain_, sky_,
        particle_, ssao_, ao_blur_, ao_apply_, composite_;
    MeshCache meshes_;
    MeshPool pool_;
    std::vector<PooledDraw> pooled_;
    PooledCasters pooled_casters_[MeshPool::kClasses];
    std::vector<const MeshBatch*> classic_;
    std::vector<const CasterBatch*> classic_casters_;
    std::vector<std::pair<float, uint32_t>> order_;
    std::vector<PackedInstance> sorted_;
    std::vector<uint32_t> sorted_meshes_;
    TextureStore textures_;
    TerrainDrawer terrain_drawer_;
    RenderTargets targets_;
    FrameBuilder builder_;
    GLuint frame_ubo_ = 0;
    GLuint instance_buffer_ = 0, caster_buffer_ = 0, particle_buffer_ = 0, mesh_info_buffer_ = 0;
    GLuint empty_vao_ = 0, quad_vao_ = 0, quad_vbo_ = 0;
    GLuint dummy_shadow_ = 0;
    RenderStats stats_;
    int64_t frames_ = 0;
    const Scene* last_scene_ = nullptr;
    uint64_t quality_version_ = 0;
};

}  // namespace eng::gl
