/*
 * Draws a FramePlan with OpenGL: render asks the builder for the plan, draws its views one after
 * another into the shared scene target, and composite turns the result into the final image that
 * present and read_image take. Within a view the order matters: uniforms, shadow atlas, opaque
 * meshes, terrain, sky, a copy of the depth, occlusion, then glass and particles. Meshes take one
 * of two routes, pooled draws that mix small meshes of one size class, or one instanced call per
 * mesh. The passes share GL state, so each one puts back what the next relies on: depth writes on,
 * blending off, culling on.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <chrono>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/quality.h"
#include "engine/render/render_world.h"
#include "engine/render/terrain_renderer.h"

namespace eng::gl {

namespace {

// Texture units, the same in every program. No program samples unit 0: the shadow map, bound once
// for a whole pass, is bound elsewhere and the pass returns to unit 0, so the uploads made in the
// pass (a mesh drawn for the first time grows the mesh pool) bind their textures there, not over it.
enum Unit : GLint {
    kUploadUnit = 0,
    kAlbedoUnit = 1,
    kNormalUnit = 2,
    kSpriteUnit = 3,
    // One unit serves both u_scene_depth and u_depth, so whichever pass samples depth binds the
    // copy here.
    kDepthUnit = 4,
    // Shared by u_ao and u_hdr: the occlusion passes and the composite run at different times and
    // each binds its own input first.
    kImageUnit = 5,
    kPoolVertexUnit = 6,
    kPoolIndexUnit = 7,
    kShadowUnit = 8,
};

// Uses the steady clock, so a change of the system time can't make a timing jump or go negative.
double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Sampler units are stored in the program object, so setting them once after loading holds for its
// lifetime. A sampler added to a shader needs its name here, or it stays on unit 0, which is kept
// for uploads.
void bind_units(const ShaderProgram& p) {
    p.use();
    p.set("u_shadow_map", static_cast<int>(kShadowUnit));
    p.set("u_albedo", static_cast<int>(kAlbedoUnit));
    p.set("u_normals", static_cast<int>(kNormalUnit));
    p.set("u_texture", static_cast<int>(kSpriteUnit));
    p.set("u_scene_depth", static_cast<int>(kDepthUnit));
    p.set("u_depth", static_cast<int>(kDepthUnit));
    p.set("u_ao", static_cast<int>(kImageUnit));
    p.set("u_hdr", static_cast<int>(kImageUnit));
    p.set("u_pool_vertices", static_cast<int>(kPoolVertexUnit));
    p.set("u_pool_indices", static_cast<int>(kPoolIndexUnit));
}

// The per-instance pool address (first index, triangles) at attribute 14.
void bind_pool_meshes(GLuint buffer, size_t offset, GLuint divisor) {
    // The attribute pointer records the buffer bound at the time of the call, so this bind has to
    // come first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(14);
    // The integer form of the call hands the two uint32 values over unconverted, which the packed
    // bits need; the stride is 2 × 4 = 8 bytes.
    glVertexAttribIPointer(14, 2, GL_UNSIGNED_INT, 8, reinterpret_cast<const void*>(offset));
    // A divisor of 1 gives each instance its own pair. The shadow pass gives the cascade count
    // instead, so one pair serves all copies of a caster.
    glVertexAttribDivisor(14, divisor);
}

// Where cascade c sits in the shadow atlas: columns and rows of tiles.
struct AtlasTile {
    int cols = 1, rows = 1, cx = 0, cy = 0;
};
// Fills the grid row by row. With 2 columns, cascade 3 lands at cx = 3 % 2 = 1 and cy = 3 / 2 = 1.
// Both the drawing into the atlas and the lookup matrices go through here, so they agree on where
// a cascade lies.
AtlasTile atlas_tile(int count, int c) {
    AtlasTile t;
    const ShadowAtlasGrid grid = shadow_atlas_grid(count);
    t.cols = grid.cols;
    t.rows = grid.rows;
    t.cx = c % t.cols;
    t.cy = c / t.cols;
    return t;
}

}  // namespace

// Copied byte for byte into the uniform buffer, so the order and types must match the block in the
// shaders. Keep to mat4 and vec4 members: std140 lays those out without padding, just as this
// struct does.
struct GlRenderer::FrameUniforms {
    glm::mat4 view, proj, view_proj, inv_view_proj;
    // Spare fourth components carry scalars, for example seconds in eye.w, the sun switch in
    // sun_dir.w and exposure in sky_horizon.w. cascade_far and cascade_texel hold one cascade per
    // component.
    vec4 eye, screen, sun_dir, sun_color, sky_zenith, sky_horizon, ground, fog, shadow, cascade_far, cascade_texel,
        shadow_texel;
    // Four matrices here and four components in cascade_far limit a view to four cascades.
    glm::mat4 shadow_matrix[4];
    vec4 point_count;
    vec4 point_pos[kMaxPointLights];
    vec4 point_color[kMaxPointLights];
};

// Needs a current GL context, as it compiles the programs and creates the buffers straight away.
GlRenderer::GlRenderer() {
    lit_ = ShaderProgram::load("shaders/lit.vert", "shaders/lit.frag");
    glass_ = ShaderProgram::load("shaders/lit.vert", "shaders/lit.frag", {"TRANSPARENT"});
    lit_pooled_ = ShaderProgram::load("shaders/lit.vert", "shaders/lit.frag", {"POOLED"});
    glass_pooled_ = ShaderProgram::load("shaders/lit.vert", "shaders/lit.frag", {"POOLED", "TRANSPARENT"});
    shadow_ = ShaderProgram::load("shaders/shadow.vert", "shaders/shadow.frag");
    shadow_pooled_ = ShaderProgram::load("shaders/shadow.vert", "shaders/shadow.frag", {"POOLED"});
    shadow_terrain_ = ShaderProgram::load("shaders/shadow.vert", "shaders/shadow.frag", {"TERRAIN"});
    terrain_ = ShaderProgram::load("shaders/terrain.vert", "shaders/terrain.frag");
    sky_ = ShaderProgram::load("shaders/fullscreen.vert", "shaders/sky.frag", {"FAR_PLANE"});
    particle_ = ShaderProgram::load("shaders/particle.vert", "shaders/particle.frag");
    ssao_ = ShaderProgram::load("shaders/fullscreen.vert", "shaders/ssao.frag");
    ao_blur_ = ShaderProgram::load("shaders/fullscreen.vert", "shaders/ao_blur.frag");
    ao_apply_ = ShaderProgram::load("shaders/fullscreen.vert", "shaders/ao_apply.frag");
    composite_ = ShaderProgram::load("shaders/fullscreen.vert", "shaders/composite.frag");
    for (const ShaderProgram* p : {&lit_, &glass_, &lit_pooled_, &glass_pooled_, &shadow_pooled_, &terrain_, &sky_,
                                   &particle_, &ssao_, &ao_blur_, &ao_apply_, &composite_})
        bind_units(*p);

    glGenBuffers(1, &frame_ubo_);
    glBindBuffer(GL_UNIFORM_BUFFER, frame_ubo_);
    // Storage is reserved once at full size; upload_frame_uniforms then overwrites it for each
    // view.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameUniforms), nullptr, GL_DYNAMIC_DRAW);
    // Binding point 0 is where the programs find the block; it is attached here and not again per
    // frame.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frame_ubo_);
    glGenBuffers(1, &instance_buffer_);
    glGenBuffers(1, &caster_buffer_);
    glGenBuffers(1, &particle_buffer_);
    glGenBuffers(1, &mesh_info_buffer_);
    // A core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes, as in the full-screen passes.
    glGenVertexArrays(1, &empty_vao_);

    // Particle quads: four corners as a strip, instances at attributes 5 to 7.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &quad_vao_);
    glBindVertexArray(quad_vao_);
    glGenBuffers(1, &quad_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    // Attribute 0 keeps the default divisor of 0, so it steps per corner while attributes 5 to 7
    // step per particle.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);

    // Lit programs sample the shadow map even when there is none: one texel that is never in shadow.
    const float one = 1;
    glGenTextures(1, &dummy_shadow_);
    glBindTexture(GL_TEXTURE_2D, dummy_shadow_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &one);
    // The default minifying filter expects mipmaps; with a single level the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A comparison lookup passes when the reference depth is at most the stored one. The stored
    // depth is 1, the largest there is, so references from 0 to 1 pass.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// The GL context that made these objects must still be current when the renderer is destroyed.
GlRenderer::~GlRenderer() {
    glDeleteBuffers(1, &frame_ubo_);
    glDeleteBuffers(1, &instance_buffer_);
    glDeleteBuffers(1, &caster_buffer_);
    glDeleteBuffers(1, &particle_buffer_);
    glDeleteBuffers(1, &mesh_info_buffer_);
    glDeleteBuffers(1, &quad_vbo_);
    glDeleteVertexArrays(1, &quad_vao_);
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteTextures(1, &dummy_shadow_);
}

// Leaves the buffer bound to GL_ARRAY_BUFFER, so attribute pointers set next refer to it.
void GlRenderer::stream(GLuint buffer, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphaning lets the driver keep drawing from last frame's copy while this one is written.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

// Takes a null scene too: the plan is then empty, and the frame is still cleared and composited to
// black, so the final target holds a valid image.
void GlRenderer::render(Scene* scene, int width, int height) {
    const auto t0 = std::chrono::steady_clock::now();
    ++frames_;
    stats_ = RenderStats{};
    const QualityLevel& q = quality().current();
    // The texture limit is handed over when the quality version changes, and before the plan is
    // built, so that the textures the build asks for already follow it.
    if (quality().version() != quality_version_) {
        quality_version_ = quality().version();
        textures_.set_texture_limit(q.textureLimit);
    }
    targets_.ensure_screen(width, height, q.antiAliasing);
    // From here on the size the targets report is used, not the arguments, so the plan's viewports
    // fit the buffers that were really made.
    const int w = targets_.width(), h = targets_.height();

    static const FramePlan kEmpty;
    const FramePlan* plan = &kEmpty;
    if (scene) {
        RenderWorld& world = RenderWorld::of(*scene);
        // The plan belongs to the builder and lasts until its next build, so the pointer must not
        // be kept beyond this frame.
        plan = &builder_.build(world, w, h, q, textures_);
        for (const ViewPlan& v : plan->views)
            for (const TerrainRenderer* t : v.terrains) terrain_drawer_.update(*t, frames_, textures_);
        // Scenes are told apart by pointer. Waiting is limited to a scene's first frame; later
        // arrivals go through the time slice below and don't stall the frame.
        if (scene != last_scene_ && textures_.pending() > 0) {
            // A scene's first frame waits for its textures rather than showing white blocks.
            textures_.process_uploads(0, true);
            // The first plan picked its texture layers while textures were still pending, so it is
            // built again now that they are in. This also replaces the plan that the pointer
            // referred to.
            plan = &builder_.build(world, w, h, q, textures_);
        } else {
            textures_.process_uploads(q.asyncUploadTimeSlice, false);
        }
    }
    // Stored for a null scene as well, so a scene shown again after an empty frame counts as new
    // and waits for its textures.
    last_scene_ = scene;
    // Covers building the plan, updating terrain and uploading textures. submit_ms below is the
    // CPU time spent issuing GL calls, not the time the GPU takes to draw.
    stats_.build_ms = ms_since(t0);
    const auto t1 = std::chrono::steady_clock::now();

    glBindFramebuffer(GL_FRAMEBUFFER, targets_.scene.fbo);
    glViewport(0, 0, w, h);
    // glClear obeys both the scissor box and the depth mask, so these are reset first; a box left
    // from an earlier view would clear just part of the target.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The mirrored view makes outward faces clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    for (const ViewPlan& v : plan->views) {
        upload_frame_uniforms(v);
        // Has to follow the uniform upload and precede the scene passes, which sample the atlas.
        // It may change framebuffer, viewport and scissor, which is why they are set again below.
        draw_shadows(v);
        glBindFramebuffer(GL_FRAMEBUFFER, targets_.scene.fbo);
        glViewport(v.x, v.y, v.width, v.height);
        // The viewport doesn't limit glClear; the scissor does. Without it a small view drawn on
        // top would wipe the views already drawn around it.
        glScissor(v.x, v.y, v.width, v.height);
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        if (v.clear == CameraClear::SolidColor) {
            // The background is given as the colour picker shows it; the scene is drawn in linear light.
            const vec3 c = glm::clamp(vec3(v.background), vec3(0), vec3(1));
            // The sRGB curve per channel: step gives 0 below 0.04045 and picks the straight part,
            // otherwise the power part. So 0.02 becomes 0.02 / 12.92 ≈ 0.0015, and 0.5 becomes
            // (0.555 / 1.055)^2.4 ≈ 0.214.
            const vec3 lin = glm::mix(c / 12.92f, glm::pow((c + 0.055f) / 1.055f, vec3(2.4f)), glm::step(vec3(0.04045f), c));
            glClearColor(lin.r, lin.g, lin.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (v.clear != CameraClear::Nothing) {
            // Colour is left alone here. With a skybox the sky pass covers the pixels no geometry
            // reached; otherwise the picture of earlier views stays visible behind this one.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        // Comes after draw_shadows, since that call may create the atlas texture bound here.
        bind_shadow_map(v);
        draw_meshes(v, v.opaque, false);
        draw_terrains(v);
        // Drawn after the solid geometry so that the depth test throws away sky pixels hidden
        // behind it before they cost any shading.
        draw_sky(v);
        // Taken while the depth holds solid surfaces and no glass: occlusion and the particles
        // read this copy, as sampling a depth buffer that is also attached for drawing is
        // undefined.
        copy_depth(v);
        if (v.ambient_occlusion) draw_ambient_occlusion(v);
        // Ambient occlusion leaves another texture unit active; this call also returns to the
        // upload unit before meshes are fetched again.
        bind_shadow_map(v);
        draw_meshes(v, v.transparent, true);
        draw_particles(v);
        stats_.instances += v.instance_count;
    }
    composite(*plan);
    terrain_drawer_.collect(frames_);
    // The mesh sweep runs on frames 300, 600 and so on, unlike the terrain one, which runs each
    // frame.
    if (frames_ % 300 == 0) meshes_.collect(frames_);
    glBindVertexArray(0);
    stats_.submit_ms = ms_since(t1);
}

void GlRenderer::bind_shadow_map(const ViewPlan& v) {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, v.shadows.count > 0 ? targets_.shadow.depth : dummy_shadow_);
    glActiveTexture(GL_TEXTURE0 + kUploadUnit);
}

void GlRenderer::upload_frame_uniforms(const ViewPlan& v) {
    // Zeroed first, so unused cascades and lights hold zeros and not stack contents.
    FrameUniforms u{};
    u.view = v.view;
    u.proj = v.proj;
    u.view_proj = v.proj * v.view;
    u.inv_view_proj = glm::inverse(u.view_proj);
    // Real time from the engine; without an engine, as in a tool or test, it stays at 0 and
    // anything driven by it stands still.
    const float seconds = has_engine() ? static_cast<float>(engine().time().real()) : 0.f;
    u.eye = vec4(v.eye, seconds);
    u.screen = vec4(static_cast<float>(v.width), static_cast<float>(v.height), 1.f / static_cast<float>(v.width),
                    1.f / static_cast<float>(v.height));
    // The plan stores the direction light travels; the shaders get the opposite, pointing at the
    // sun. A near-zero vector can't be normalised without producing NaN, so straight up is used
    // instead.
    const vec3 to_sun = glm::length(v.sun_forward) > 1e-6f ? -glm::normalize(v.sun_forward) : vec3(0, 1, 0);
    u.sun_dir = vec4(to_sun, v.sun ? 1.f : 0.f);
    const EnvironmentData& e = v.environment;
    u.sun_color = vec4(v.sun_color, e.sun_size);
    u.sky_zenith = vec4(e.sky_zenith, e.ambient_intensity);
    u.sky_horizon = vec4(e.sky_horizon, e.exposure);
    u.ground = vec4(e.ground_color, v.clear == CameraClear::Skybox ? 1.f : 0.f);
    // Negative density or falloff is raised to 0, as it would make fog thin out or grow the wrong
    // way with distance and height.
    u.fog = vec4(std::max(e.fog_density, 0.f), std::max(e.fog_height_falloff, 0.f), e.cloud_cover, 0);
    const int n = v.shadows.count;
    if (n > 0) {
        const float last = v.shadows.cascades[static_cast<size_t>(n - 1)].far_distance;
        // Holds the cascade count, the soft shadow switch, and 85% and 100% of the last cascade's
        // reach: a reach of 100 gives 85 and 100.
        u.shadow = vec4(static_cast<float>(n), v.soft_shadows ? 1.f : 0.f, last * 0.85f, last);
        // From the plan, not the shadow target: on the first frame the target is made only after this.
        u.shadow_texel = vec4(1.f / static_cast<float>(std::max(v.shadows.atlas_width, 1)),
                              1.f / static_cast<float>(std::max(v.shadows.atlas_height, 1)), 0, 0);
        for (int c = 0; c < n; ++c) {
            const ShadowCascade& sc = v.shadows.cascades[static_cast<size_t>(c)];
            const AtlasTile t = atlas_tile(n, c);
            // Maps a cascade's clip space, -1 to 1, to its tile's part of the atlas texture, 0 to
            // 1. With 2 columns and cx = 1 the x scale is 0.25 and the offset 0.75, so -1 goes to
            // 0.5 and 1 to 1. Depth goes from -1..1 to 0..1. GLM stores columns, hence the offset
            // in b[3].
            glm::mat4 b(1);
            b[0][0] = 0.5f / static_cast<float>(t.cols);
            b[1][1] = 0.5f / static_cast<float>(t.rows);
            b[2][2] = 0.5f;
            b[3][0] = (0.5f + static_cast<float>(t.cx)) / static_cast<float>(t.cols);
            b[3][1] = (0.5f + static_cast<float>(t.cy)) / static_cast<float>(t.rows);
            b[3][2] = 0.5f;
            u.shadow_matrix[c] = b * sc.view_proj;
            u.cascade_far[c] = sc.far_distance;
            u.cascade_texel[c] = sc.texel_size;
        }
    }
    // The uniform arrays have a fixed size, so lights past kMaxPointLights are dropped. The plan
    // lists the most important first, so the weakest go.
    const size_t np = std::min(v.point_lights.size(), static_cast<size_t>(kMaxPointLights));
    u.point_count = vec4(static_cast<float>(np), 0, 0, 0);
    for (size_t i = 0; i < np; ++i) {
        u.point_pos[i] = vec4(v.point_lights[i].position, v.point_lights[i].range);
        u.point_color[i] = vec4(v.point_lights[i].color, 0);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, frame_ubo_);
    // Overwrites the previous view's values. GL keeps commands in order, so draws already issued
    // still see the old ones.
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameUniforms), &u);
}

// Draws the casters into the atlas, each caster n times in one instanced call, once per cascade,
// with the shader placing each copy in its tile. Returns with the shadow framebuffer still bound,
// so the caller binds its own.
void GlRenderer::draw_shadows(const ViewPlan& v) {
    const int n = v.shadows.count;
    if (n == 0) return;
    targets_.ensure_shadow(v.shadows.atlas_width, v.shadows.atlas_height);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.shadow.fbo);
    // A previous view may have left its scissor box on, which would clip both the clear and the
    // casters.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, targets_.shadow_width, targets_.shadow_height);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both sides cast: thin pieces and open meshes would otherwise let light through.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, more on steep slopes, so that a lit
    // surface doesn't shadow itself through rounding.
    glPolygonOffset(1.5f, 3.f);

    glm::mat4 cascade[4];
    vec4 tiles[4];
    for (int c = 0; c < n; ++c) {
        const AtlasTile t = atlas_tile(n, c);
        cascade[c] = v.shadows.cascades[static_cast<size_t>(c)].view_proj;
        // Scale and centre of the tile in clip space. With 2 columns the scale is 0.5 and the
        // centres are -1 + 1/2 = -0.5 and -1 + 3/2 = 0.5. This must place cascades exactly where
        // the matrices in upload_frame_uniforms look them up.
        tiles[c] = vec4(1.f / static_cast<float>(t.cols), 1.f / static_cast<float>(t.rows),
                        -1.f + (2.f * static_cast<float>(t.cx) + 1.f) / static_cast<float>(t.cols),
                        -1.f + (2.f * static_cast<float>(t.cy) + 1.f) / static_cast<float>(t.rows));
    }
    // Uniforms belong to a program, so each of the three needs its own copy.
    for (const ShaderProgram* p : {&shadow_, &shadow_pooled_, &shadow_terrain_}) {
        p->use();
        p->set_array("u_cascade[0]", cascade, n);
        p->set_array("u_tile[0]", tiles, n);
        p->set("u_cascades", n);
    }

    // Small meshes go by size class through the pool, the rest one mesh per call.
    classic_casters_.clear();
    // Clearing keeps the capacity, so a steady scene doesn't allocate here each frame.
    for (PooledCasters& pc : pooled_casters_) {
        pc.instances.clear();
        pc.meshes.clear();
    }
    size_t classic_bytes = 0;
    for (const CasterBatch& b : v.casters) {
        // A null entry means the mesh isn't in the pool and takes the one-call-per-mesh route.
        const MeshPool::Entry* e = pool_.get(b.mesh);
        if (!e) {
            classic_casters_.push_back(&b);
            classic_bytes += b.instances.size() * sizeof(CasterInstance);
            continue;
        }
        PooledCasters& pc = pooled_casters_[e->size_class];
        pc.instances.insert(pc.instances.end(), b.instances.begin(), b.instances.end());
        // Adds one pair per caster, so cascades must be as long as instances. The second value
        // holds the triangle count in the low 16 bits and the cascade bits above: 12 triangles in
        // cascades 0 and 2 give 12 + (5 << 16) = 327692. A count above 65535 would spill into the
        // cascade bits.
        for (size_t i = 0; i < b.instances.size(); ++i)
            pc.meshes.insert(pc.meshes.end(), {e->first_index, e->triangles | static_cast<uint32_t>(b.cascades[i]) << 16});
    }
    size_t pooled_bytes = 0, info_bytes = 0;
    for (const PooledCasters& pc : pooled_casters_) {
        pooled_bytes += pc.instances.size() * sizeof(CasterInstance);
        info_bytes += pc.meshes.size() * sizeof(uint32_t);
    }
    if (classic_bytes + pooled_bytes > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, caster_buffer_);
        // One allocation holds the classic casters followed by the pooled ones; passing null gives
        // fresh storage, so the driver need not wait for draws still using the old. offset then
        // walks through it and must advance by exactly the bytes written.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(classic_bytes + pooled_bytes), nullptr, GL_STREAM_DRAW);
        size_t offset = 0;
        shadow_.use();
        for (const CasterBatch* b : classic_casters_) {
            const size_t bytes = b->instances.size() * sizeof(CasterInstance);
            // glBufferSubData writes to whichever buffer is bound, so it is bound again on each
            // turn.
            glBindBuffer(GL_ARRAY_BUFFER, caster_buffer_);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), b->instances.data());
            // No vertex array is bound in this loop, so the mesh's own must be bound after this
            // call; the attribute setup and the draw depend on it.
            const GpuMesh& g = meshes_.get(b->mesh, frames_);
            // With a divisor of n the caster data advances once per n instances. For n = 3,
            // instance 7 reads caster 7 / 3 = 2, and 7 % 3 = 1 is left to name the cascade.
            bind_caster_instances(caster_buffer_, offset, static_cast<GLuint>(n));
            // Attribute 14 carries pool addresses, which a mesh with its own buffers doesn't have.
            glDisableVertexAttribArray(14);
            glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b->instances.size()) * n);
            ++stats_.draw_calls;
            offset += bytes;
        }
        if (pooled_bytes > 0) {
            shadow_pooled_.use();
            pool_.bind(kPoolVertexUnit, kPoolIndexUnit);
            glBindBuffer(GL_ARRAY_BUFFER, mesh_info_buffer_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(info_bytes), nullptr, GL_STREAM_DRAW);
            glBindVertexArray(pool_.vao());
            size_t info_offset = 0;
            for (int c = 0; c < MeshPool::kClasses; ++c) {
                const PooledCasters& pc = pooled_casters_[c];
                if (pc.instances.empty()) continue;
                const size_t bytes = pc.instances.size() * sizeof(CasterInstance);
                const size_t ibytes = pc.meshes.size() * sizeof(uint32_t);
                glBindBuffer(GL_ARRAY_BUFFER, caster_buffer_);
                glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), pc.instances.data());
                glBindBuffer(GL_ARRAY_BUFFER, mesh_info_buffer_);
                glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(info_offset), static_cast<GLsizeiptr>(ibytes), pc.meshes.data());
                bind_caster_instances(caster_buffer_, offset, static_cast<GLuint>(n));
                bind_pool_meshes(mesh_info_buffer_, info_offset, static_cast<GLuint>(n));
                // One call draws a whole size class, so each instance gets the vertex count of the
                // class's largest mesh. The triangle count in the instance's pair lets the shader
                // tell the surplus vertices of smaller meshes.
                glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(MeshPool::kClassTriangles[c] * 3),
                                      static_cast<GLsizei>(pc.instances.size()) * n);
                ++stats_.draw_calls;
                offset += bytes;
                info_offset += ibytes;
            }
        }
    }
    if (!v.terrains.empty()) {
        shadow_terrain_.use();
        for (const TerrainRenderer* t : v.terrains) stats_.draw_calls += terrain_drawer_.draw_shadow(*t, shadow_terrain_, n);
    }
    // Left on, the offset would also shift the depths of the scene drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

// Finds the draw for a size class, texture group and wind, or adds one. Entries stay from frame to
// frame with their buffers, so the linear search runs over combinations seen so far. Use the
// reference before the next call, which may add an entry and move the others.
GlRenderer::PooledDraw& GlRenderer::pooled_draw(int size_class, int group, float wind) {
    for (PooledDraw& d : pooled_)
        if (d.size_class == size_class && d.group == group && d.wind == wind) return d;
    PooledDraw& d = pooled_.emplace_back();
    d.size_class = size_class;
    d.group = group;
    d.wind = wind;
    return d;
}

// Sorts batches into the two routes, fills one instance buffer for both, and draws the classic
// ones before the pooled ones. For glass it also turns on blending and sorts inside each pooled
// draw.
void GlRenderer::draw_meshes(const ViewPlan& v, const std::vector<MeshBatch>& batches, bool transparent) {
    if (batches.empty()) return;
    // Small meshes go by size class through the pool, the rest one mesh per call.
    classic_.clear();
    for (PooledDraw& d : pooled_) {
        d.instances.clear();
        d.meshes.clear();
    }
    size_t classic_bytes = 0;
    for (const MeshBatch& b : batches) {
        const MeshPool::Entry* e = pool_.get(b.mesh);
        if (!e) {
            classic_.push_back(&b);
            classic_bytes += b.instances.size() * sizeof(PackedInstance);
            continue;
        }
        // Group and wind are set per draw call, so meshes can share one when both match as well as
        // the size class.
        PooledDraw& d = pooled_draw(e->size_class, b.group, b.wind);
        d.instances.insert(d.instances.end(), b.instances.begin(), b.instances.end());
        // Two numbers per instance, kept in step with instances: those of instance i sit at 2i and
        // 2i + 1.
        for (size_t i = 0; i < b.instances.size(); ++i) d.meshes.insert(d.meshes.end(), {e->first_index, e->triangles});
    }
    size_t pooled_bytes = 0, info_bytes = 0;
    const vec3 fwd = v.camera->transform().forward();
    for (PooledDraw& d : pooled_) {
        pooled_bytes += d.instances.size() * sizeof(PackedInstance);
        info_bytes += d.meshes.size() * sizeof(uint32_t);
        if (!transparent || d.instances.size() < 2) continue;
        // Glass of different meshes now shares a draw: order it far to near again.
        order_.clear();
        for (uint32_t i = 0; i < d.instances.size(); ++i) {
            const float* row = d.instances[i].model;
            // The model is stored as rows, so elements 3, 7 and 11 are the position. Depth along
            // the view is negated so that an ascending sort puts the farthest first: depths 4 and
            // 10 become -4 and -10, and -10 leads. Equal depths fall back to the index, which
            // keeps their order stable between frames.
            order_.emplace_back(-glm::dot(vec3(row[3], row[7], row[11]) - v.eye, fwd), i);
        }
        std::sort(order_.begin(), order_.end());
        sorted_.clear();
        sorted_meshes_.clear();
        for (const auto& o : order_) {
            sorted_.push_back(d.instances[o.second]);
            // Moves the address pair along with its instance; otherwise an object would be drawn
            // with another one's mesh.
            sorted_meshes_.insert(sorted_meshes_.end(), {d.meshes[o.second * 2], d.meshes[o.second * 2 + 1]});
        }
        // Swapping avoids a copy and leaves the old buffers in the scratch vectors for the next
        // sort.
        d.instances.swap(sorted_);
        d.meshes.swap(sorted_meshes_);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(classic_bytes + pooled_bytes), nullptr, GL_STREAM_DRAW);
    if (transparent) {
        glEnable(GL_BLEND);
        // Expects colour already multiplied by alpha, so highlights can stay bright on nearly
        // clear glass.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Glass is still tested against solid depth but doesn't write its own, so one pane can't
        // hide another drawn after it.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    auto bind_group = [&](int group) {
        glActiveTexture(GL_TEXTURE0 + kAlbedoUnit);
        glBindTexture(GL_TEXTURE_2D_ARRAY, textures_.albedo_array(group));
        glActiveTexture(GL_TEXTURE0 + kNormalUnit);
        glBindTexture(GL_TEXTURE_2D_ARRAY, textures_.normal_array(group));
    };
    size_t offset = 0;
    if (!classic_.empty()) {
        const ShaderProgram& program = transparent ? glass_ : lit_;
        program.use();
        // -1 stands for nothing set yet, so the first batch sets both group and wind; later ones
        // skip what hasn't changed.
        int bound_group = -1;
        float bound_wind = -1;
        for (const MeshBatch* b : classic_) {
            const size_t bytes = b->instances.size() * sizeof(PackedInstance);
            glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), b->instances.data());
            if (b->group != bound_group) bind_group(bound_group = b->group);
            if (b->wind != bound_wind) program.set("u_wind", bound_wind = b->wind);
            const GpuMesh& g = meshes_.get(b->mesh, frames_);
            bind_mesh_instances(instance_buffer_, offset, 1);
            glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b->instances.size()));
            ++stats_.draw_calls;
            offset += bytes;
        }
    }
    if (pooled_bytes > 0) {
        const ShaderProgram& program = transparent ? glass_pooled_ : lit_pooled_;
        program.use();
        pool_.bind(kPoolVertexUnit, kPoolIndexUnit);
        glBindBuffer(GL_ARRAY_BUFFER, mesh_info_buffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(info_bytes), nullptr, GL_STREAM_DRAW);
        glBindVertexArray(pool_.vao());
        size_t info_offset = 0;
        for (const PooledDraw& d : pooled_) {
            // Entries persist between calls, so those not used by this view or by this pass are
            // empty here.
            if (d.instances.empty()) continue;
            const size_t bytes = d.instances.size() * sizeof(PackedInstance);
            const size_t ibytes = d.meshes.size() * sizeof(uint32_t);
            glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), d.instances.data());
            glBindBuffer(GL_ARRAY_BUFFER, mesh_info_buffer_);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(info_offset), static_cast<GLsizeiptr>(ibytes), d.meshes.data());
            bind_group(d.group);
            program.set("u_wind", d.wind);
            bind_mesh_instances(instance_buffer_, offset, 1);
            bind_pool_meshes(mesh_info_buffer_, info_offset, 1);
            glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(MeshPool::kClassTriangles[d.size_class] * 3),
                                  static_cast<GLsizei>(d.instances.size()));
            ++stats_.draw_calls;
            offset += bytes;
            info_offset += ibytes;
        }
    }
    // Restored for the passes that follow, and for the next view's depth clear, which would do
    // nothing with the mask off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::draw_terrains(const ViewPlan& v) {
    if (v.terrains.empty()) return;
    terrain_.use();
    // The drawer returns how many calls it made, which keeps the statistics right for terrain
    // split into pieces.
    for (const TerrainRenderer* t : v.terrains) stats_.draw_calls += terrain_drawer_.draw(*t, terrain_, textures_);
}

void GlRenderer::draw_sky(const ViewPlan& v) {
    if (v.clear != CameraClear::Skybox) return;
    sky_.use();
    glDisable(GL_CULL_FACE);
    // The sky sits on the far plane, at the same depth as a cleared pixel, so GL_LESS would reject
    // it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_vao_);
    // Three vertices without attributes; the vertex shader spreads them into one triangle that
    // covers the viewport.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::copy_depth(const ViewPlan& v) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets_.depth_copy.fbo);
    const int x1 = v.x + v.width, y1 = v.y + v.height;
    // Copies the view's rectangle to the same place in the other target. Depth blits accept just
    // GL_NEAREST, and source and destination sizes must match when the scene target is
    // multisampled.
    glBlitFramebuffer(v.x, v.y, x1, y1, v.x, v.y, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.scene.fbo);
}

// Works at half size to save time: occlusion from the depth copy into ao[0], two blur passes, then
// a multiply over the scene at full size.
void GlRenderer::draw_ambient_occlusion(const ViewPlan& v) {
    const float W = static_cast<float>(targets_.width()), H = static_cast<float>(targets_.height());
    // The view's rectangle as fractions of the whole target, as the depth copy covers the full
    // screen while a view may take a part of it.
    const vec4 rect(static_cast<float>(v.x) / W, static_cast<float>(v.y) / H, static_cast<float>(v.width) / W,
                    static_cast<float>(v.height) / H);
    // For a perspective matrix the first two values are the tangents of the half angles of view,
    // which turn a screen position and a depth back into a view-space point. With 90° vertically,
    // proj[1][1] is 1 and so is its inverse.
    const vec4 proj_info(1.f / v.proj[0][0], 1.f / v.proj[1][1], v.near_plane, v.far_plane);
    // Offsets and sizes are halved, 1920 × 1080 becoming 960 × 540; the minimum of 1 keeps a
    // one-pixel view from giving an empty viewport and a division by zero in the blur step.
    const int hx = v.x / 2, hy = v.y / 2, hw = std::max(v.width / 2, 1), hh = std::max(v.height / 2, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_vao_);
    glActiveTexture(GL_TEXTURE0 + kDepthUnit);
    glBindTexture(GL_TEXTURE_2D, targets_.depth_copy.depth);

    glBindFramebuffer(GL_FRAMEBUFFER, targets_.ao[0].fbo);
    glViewport(hx, hy, hw, hh);
    glScissor(hx, hy, hw, hh);
    ssao_.use();
    ssao_.set("u_proj_info", proj_info);
    ssao_.set("u_view_rect", rect);
    ssao_.set("u_radius", std::max(v.ao_radius, 0.01f));
    ssao_.set("u_intensity", std::max(v.ao_intensity, 0.f));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;

    ao_blur_.use();
    ao_blur_.set("u_proj_info", proj_info);
    ao_blur_.set("u_view_rect", rect);
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 reads ao[0] and writes ao[1], pass 1 goes back, so no pass reads the texture it
        // writes and the result ends in ao[0], where the multiply below expects it.
        glBindFramebuffer(GL_FRAMEBUFFER, targets_.ao[1 - pass].fbo);
        glActiveTexture(GL_TEXTURE0 + kImageUnit);
        glBindTexture(GL_TEXTURE_2D, targets_.ao[pass].color);
        // One half-size pixel as a fraction of the view, along x and then along y: two one-way
        // blurs need far fewer samples than a square one.
        ao_blur_.set("u_step", pass == 0 ? vec2(1.f / static_cast<float>(hw), 0) : vec2(0, 1.f / static_cast<float>(hh)));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.draw_calls;
    }

    // Darken the scene: destination times the occlusion.
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.scene.fbo);
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
    glEnable(GL_BLEND);
    // The result is 0 × source + destination × source, so a factor of 1 leaves a pixel alone and
    // 0.5 halves it.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    ao_apply_.use();
    ao_apply_.set("u_view_rect", rect);
    glActiveTexture(GL_TEXTURE0 + kImageUnit);
    glBindTexture(GL_TEXTURE_2D, targets_.ao[0].color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void GlRenderer::draw_particles(const ViewPlan& v) {
    if (v.particles.empty()) return;
    size_t total = 0;
    for (const ParticleBatch& b : v.particles) total += b.instances.size() * sizeof(ParticleInstance);
    // Batches can exist without instances; leaving here avoids touching any state for them.
    if (total == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STREAM_DRAW);
    particle_.use();
    const Transform& cam = v.camera->transform();
    // The corners are spread along the camera's right and up, which turns the quads to face it.
    particle_.set("u_cam_right", cam.right());
    particle_.set("u_cam_up", cam.up());
    particle_.set("u_depth_params", vec2(v.near_plane, v.far_plane));
    // Uses the size of the whole target, not the view, because fragment coordinates count from the
    // target's corner and the depth copy has that same size.
    particle_.set("u_target_inv", vec2(1.f / static_cast<float>(targets_.width()), 1.f / static_cast<float>(targets_.height())));
    glActiveTexture(GL_TEXTURE0 + kDepthUnit);
    glBindTexture(GL_TEXTURE_2D, targets_.depth_copy.depth);
    glEnable(GL_BLEND);
    // With this function a colour with alpha 0 is simply added, so alpha and additive batches can
    // share it and differ just by u_additive.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quad_vao_);
    size_t offset = 0;
    for (const ParticleBatch& b : v.particles) {
        const size_t bytes = b.instances.size() * sizeof(ParticleInstance);
        if (bytes == 0) continue;
        // Until its texture has arrived a batch is left out: drawn plain it would be a pile of squares.
        const GLuint sprite = textures_.sprite(b.texture);
        if (sprite == 0) {
            // The buffer was sized for this batch too, so its range is passed over and left
            // unwritten.
            offset += bytes;
            continue;
        }
        glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), b.instances.data());
        glEnableVertexAttribArray(5);
        // Reads position and size together as one vec4, so size must stay directly after position.
        // The pointer starts at the batch's own offset, which makes its first particle instance 0.
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(5, 1);
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(offset + offsetof(ParticleInstance, color)));
        glVertexAttribDivisor(6, 1);
        glEnableVertexAttribArray(7);
        // Takes life and angle as one vec2, so they must stay neighbours; the stride steps over
        // the padding.
        glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(offset + offsetof(ParticleInstance, life)));
        glVertexAttribDivisor(7, 1);
        particle_.set("u_flipbook", vec2(static_cast<float>(b.flipbook_columns), static_cast<float>(b.flipbook_rows)));
        particle_.set("u_lit", b.lit ? 1 : 0);
        particle_.set("u_additive", b.blend == ParticleBlend::Additive ? 1 : 0);
        particle_.set("u_softness", b.softness);
        particle_.set("u_has_texture", b.texture.empty() ? 0 : 1);
        glActiveTexture(GL_TEXTURE0 + kSpriteUnit);
        glBindTexture(GL_TEXTURE_2D, sprite);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.instances.size()));
        ++stats_.draw_calls;
        stats_.particles += b.instances.size();
        offset += bytes;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Turns the linear scene colour of all views into the final image in one full-screen pass.
void GlRenderer::composite(const FramePlan& plan) {
    const int w = targets_.width(), h = targets_.height();
    // Blits obey the scissor too, so the last view's box would otherwise cut the resolve and the
    // pass below.
    glDisable(GL_SCISSOR_TEST);
    if (targets_.samples() > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets_.resolved.fbo);
        // Blitting from a multisampled target to a plain one averages the samples; a normal
        // texture lookup couldn't read them.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.final.fbo);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    composite_.use();
    // The camera drawn last (on top) sets the exposure and the vignette.
    const ViewPlan* top = plan.views.empty() ? nullptr : &plan.views.back();
    // Without a view the exposure is 1. A negative exposure is raised to 0, giving black instead
    // of negative light.
    composite_.set("u_exposure", top ? std::max(top->environment.exposure, 0.f) : 1.f);
    composite_.set("u_vignette", top && top->vignette ? vec2(top->vignette_intensity, top->vignette_smoothness) : vec2(0));
    composite_.set("u_aspect", vec2(static_cast<float>(w) / static_cast<float>(h), 1));
    glActiveTexture(GL_TEXTURE0 + kImageUnit);
    glBindTexture(GL_TEXTURE_2D, targets_.hdr_texture());
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::present(int window_width, int window_height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.final.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const int w = targets_.width(), h = targets_.height();
    const bool same = w == window_width && h == window_height;
    // Equal sizes copy pixel for pixel; otherwise linear filtering smooths the stretch to the
    // window, which doesn't keep the aspect ratio.
    glBlitFramebuffer(0, 0, w, h, 0, 0, window_width, window_height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Waits for the GPU to finish the image, so it is slow to call each frame. Without an image the
// result is returned empty, which callers must expect.
PixelImage GlRenderer::read_image() {
    PixelImage img;
    if (!has_image()) return img;
    img.width = targets_.width();
    img.height = targets_.height();
    // Widened before multiplying, so a large image can't overflow int.
    img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.final.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL returns the bottom row first, while image files and most callers count from the top.
    flip_rows(img);
    return img;
}

}  // namespace eng::gl
