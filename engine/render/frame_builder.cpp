/*
 * Turns the scene's render lists into a FramePlan: one view per camera, holding matrices, lights,
 * shadow cascades and instances batched for drawing. build clears the per-frame memos and runs
 * build_view for each camera, whose steps depend on one another: placement gives the frustum, the
 * sun gives the cascades, and both decide which meshes are kept. Materials are resolved once per
 * texture group and packed into small instances. Blended meshes and particles are sorted far to
 * near at the end. The plan and its buffers are reused, so each view is emptied before it is
 * filled.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/packing.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/render_world.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/view_math.h"

namespace eng {

namespace {

// Marks a submesh slot that this instance leaves to the other pass (opaque or transparent).
constexpr uint16_t kHiddenSlot = 0x8000;

// Non-finite values become 0 before rounding, since converting them to an integer has no defined
// result. 0.5 gives 127.5, which rounds to 128.
uint8_t unorm8(float v) { return static_cast<uint8_t>(std::lround(clamp(std::isfinite(v) ? v : 0.f, 0, 1) * 255.f)); }

// Red sits in the lowest byte and alpha in the highest: opaque red is 0xff0000ff.
uint32_t pack_rgba8(const vec4& c) {
    return static_cast<uint32_t>(unorm8(c.r)) | static_cast<uint32_t>(unorm8(c.g)) << 8 |
           static_cast<uint32_t>(unorm8(c.b)) << 16 | static_cast<uint32_t>(unorm8(c.a)) << 24;
}

// HDR emission as a colour and a scale up to 16.
uint32_t pack_emission(const vec3& e) {
    // The strongest channel becomes the scale and the colour is divided by it. (8,4,0) is stored
    // as (1, 0.5, 0) with alpha 8 / 16. Above 16 the brightness is capped but the hue stays.
    const float m = std::max({e.r, e.g, e.b, 0.f});
    if (!(m > 1e-4f) || !std::isfinite(m)) return 0;
    const float scale = std::min(m, 16.f);
    return pack_rgba8(vec4(e / m, scale / 16.f));
}

// Object-to-world of a transform; roots (most fragments) skip the general parent walk.
glm::mat4 object_to_world(const Transform& t) {
    // With a parent the whole chain counts; without one, the local pose is the world pose and can
    // be built directly.
    if (t.parent()) return t.local_to_world();
    glm::mat3 r = glm::mat3_cast(t.local_rotation());
    const vec3 s = t.local_scale();
    glm::mat4 m(1);
    // Scaling the columns of the rotation applies the scale first and the rotation after it.
    m[0] = vec4(r[0] * s.x, 0);
    m[1] = vec4(r[1] * s.y, 0);
    m[2] = vec4(r[2] * s.z, 0);
    m[3] = vec4(t.local_position(), 1);
    return m;
}

// glm stores columns, the instances store rows. The fourth row of an affine matrix is fixed and
// left out, and the position lands in elements 3, 7 and 11, where sort_transparent reads it back.
void put_rows(float* out, const glm::mat4& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = m[c][r];
}

// How far a material sways, kept to a sane range (0: still, no material: still).
float material_wind(const Material* m) {
    return m && std::isfinite(m->wind) ? std::clamp(m->wind, 0.f, 4.f) : 0.f;
}

// The longest column is the largest stretch of any local axis: scales of (1,3,2) give 3. The
// square root is taken once, after the comparison.
float max_scale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(vec3(m[0]), vec3(m[0])), glm::dot(vec3(m[1]), vec3(m[1])),
                               glm::dot(vec3(m[2]), vec3(m[2]))}));
}

// Cascades whose box a sphere overlaps; toward the light a box reaches as far as casters are looked for.
uint8_t cascade_mask(const ShadowSetup& s, const vec3& centre, float radius) {
    // Bit c stands for cascade c, so a sphere in cascades 0 and 2 gives 5. The projections are
    // orthographic, which leaves w at 1 and needs no division.
    uint8_t mask = 0;
    for (int c = 0; c < s.count; ++c) {
        const glm::mat4& m = s.cascades[static_cast<size_t>(c)].view_proj;
        const vec4 p = m * vec4(centre, 1);
        // Ortho projections: one world unit is this many clip units along each axis.
        const float rx = radius * glm::length(vec3(m[0][0], m[1][0], m[2][0]));
        // The length of a matrix row, read across the columns. In a box 40 units high it is 2 / 40
        // = 0.05, so a sphere of radius 4 widens the limit from 1 to 1.2.
        const float ry = radius * glm::length(vec3(m[0][1], m[1][1], m[2][1]));
        const float rz = radius * glm::length(vec3(m[0][2], m[1][2], m[2][2]));
        if (std::abs(p.x) <= 1 + rx && std::abs(p.y) <= 1 + ry && p.z <= 1 + rz && p.z >= -1 - rz)
            mask |= static_cast<uint8_t>(1u << c);
    }
    return mask;
}

// Viewport and matrices of one camera on a screen of w × h pixels; returns the view's aspect ratio.
float place_view(const Camera& cam, int w, int h, ViewPlan& v) {
    v.camera = &cam;
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // Clamped to the screen; the sizes below are also cut to what is left beside the origin. On
    // 1920 pixels, x = 0.75 with width 0.5 gives 0.25 * 1920 = 480 pixels. At least one pixel
    // remains, so the aspect never divides by zero.
    const vec4 r = glm::clamp(cam.rect, vec4(0), vec4(1));
    v.x = static_cast<int>(std::lround(r.x * W));
    v.y = static_cast<int>(std::lround(r.y * H));
    v.width = std::max(1, static_cast<int>(std::lround(std::min(r.z, 1 - r.x) * W)));
    v.height = std::max(1, static_cast<int>(std::lround(std::min(r.w, 1 - r.y) * H)));
    const float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
    v.near_plane = std::max(cam.nearClipPlane, 1e-3f);
    v.far_plane = std::max(cam.farClipPlane, v.near_plane * 1.01f);
    v.view = cam.view_matrix();
    v.proj = cam.projection_matrix(aspect);
    v.eye = cam.transform().position();
    v.clear = cam.clearFlags;
    v.background = cam.backgroundColor;
    return aspect;
}

// Environment and screen effects: the first active one of each kind.
void take_effects(const RenderWorld& world, ViewPlan& v) {
    // The view is reused from frame to frame, so the defaults are put back first in case the scene
    // no longer has an environment.
    v.environment = EnvironmentData{};
    if (!world.environments.empty()) {
        const Environment& e = *world.environments.items().front();
        v.environment = {e.skyZenith, e.skyHorizon, e.groundColor, e.ambientIntensity, e.fogDensity,
                         e.fogHeightFalloff, e.exposure, e.sunSize,
                         std::isfinite(e.cloudCover) ? std::clamp(e.cloudCover, 0.f, 1.f) : 0.f};
    }
    // The strength fields are written only while the flag is set; otherwise they may hold values
    // from an earlier frame and must not be read.
    v.ambient_occlusion = !world.ambient_occlusions.empty();
    if (v.ambient_occlusion) {
        v.ao_intensity = world.ambient_occlusions.items().front()->intensity;
        v.ao_radius = world.ambient_occlusions.items().front()->radius;
    }
    v.vignette = !world.vignettes.empty();
    if (v.vignette) {
        v.vignette_intensity = world.vignettes.items().front()->intensity;
        v.vignette_smoothness = world.vignettes.items().front()->smoothness;
    }
}

// The sun: the brightest directional light, returned. Point lights: those that can reach the view,
// the nearest and strongest first.
const Light* pick_lights(const RenderWorld& world, const Frustum& frustum, ViewPlan& v) {
    const Light* sun = nullptr;
    std::vector<std::pair<float, const Light*>> points;
    for (const Light* l : world.lights) {
        if (l->lightType == LightType::Directional) {
            // On equal intensity the first light in the list stays the sun.
            if (!sun || l->intensity > sun->intensity) sun = l;
            continue;
        }
        const vec3 p = l->transform().position();
        const float range = std::max(l->range, 0.01f);
        if (l->intensity <= 0 || !frustum.intersects_sphere(p, range)) continue;
        // Distance from the eye to the edge of the light's range, 0 when the eye is inside it.
        const float reach = std::max(glm::length(p - v.eye) - range, 0.f);
        // Lower is more important. A light 30 units away with range 10 and intensity 2 scores
        // about 20 / 20 = 1; at intensity 1 it scores 2. The small addend keeps the divisor above
        // zero.
        points.emplace_back(reach / (l->intensity * range + 1e-3f), l);
    }
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Cut only after sorting, so that the lights beyond the limit are the least important ones.
    for (size_t i = 0; i < points.size() && i < static_cast<size_t>(kMaxPointLights); ++i) {
        const Light* l = points[i].second;
        v.point_lights.push_back({l->transform().position(), std::max(l->range, 0.01f), l->color * l->intensity});
    }
    return sun;
}

// Sun colour and direction, and the shadow cascades fitted to the camera (none without a sun).
void light_sun(const Light* sun, const Camera& cam, float aspect, const QualityLevel& q, ViewPlan& v) {
    v.sun = sun != nullptr;
    v.shadows = ShadowSetup{};
    v.soft_shadows = q.shadows == ShadowMode::All;
    v.wind_sway = wind_sway(q);
    if (sun) {
        v.sun_forward = sun->direction();
        v.sun_color = sun->color * sun->intensity;
        if (sun->shadows && q.shadows != ShadowMode::Disable && q.shadowDistance > 0) {
            // Uses the eye and the near and far planes that place_view stored, so it must run
            // after it.
            ShadowView sv{v.eye, cam.transform().rotation(), cam.vertical_fov(aspect), aspect, v.near_plane};
            // Nothing is drawn past the far plane, so cascades reaching further would only waste
            // resolution.
            const float dist = std::min(q.shadowDistance, v.far_plane);
            v.shadows = fit_shadow_cascades(sv, v.sun_forward, dist, q.shadowCascades, q.shadowProjection,
                                            shadow_tile_size(q.shadowResolution, q.shadowCascades));
        }
    } else {
        // Clears the colour a reused view may still hold from a frame that had a sun.
        v.sun_color = vec3(0);
    }
}

// Where a renderer's bounds sit, and whether the view or the shadow casters' box reaches them.
struct Placement {
    glm::mat4 model;
    vec3 centre;
    float radius;
    bool visible;
    // Independent of visible: something outside the picture can still throw its shadow into it.
    bool caster;
};

Placement place_renderer(const MeshRenderer& mr, const Mesh& mesh, const Frustum& frustum, const ViewPlan& v) {
    Placement p;
    p.model = object_to_world(mr.transform());
    const glm::mat4& m = p.model;
    const vec3 mid = (mesh.bounds_min + mesh.bounds_max) * 0.5f;
    // The model matrix applied to the middle of the bounds, written out by columns.
    p.centre = vec3(m[0]) * mid.x + vec3(m[1]) * mid.y + vec3(m[2]) * mid.z + vec3(m[3]);
    // Half the diagonal of the bounds, grown by the largest scale, so the sphere needs no turning
    // with the object.
    p.radius = glm::length(mesh.bounds_max - mesh.bounds_min) * 0.5f * max_scale(m);
    p.visible = frustum.intersects_sphere(p.centre, p.radius);
    p.caster = false;
    if (v.shadows.count > 0 && mr.castShadows) {
        // The test runs in light space, where the casters' box is axis-aligned. The sphere passes
        // when its extent overlaps the box on all three axes.
        const vec3 lc = vec3(v.shadows.light_view * vec4(p.centre, 1));
        p.caster = glm::all(glm::greaterThanEqual(lc + p.radius, v.shadows.caster_box_min)) &&
                   glm::all(glm::lessThanEqual(lc - p.radius, v.shadows.caster_box_max));
    }
    return p;
}

}  // namespace

// A few percent of brightness and warmth and a texture offset, from the object's seed: stones
// of one wall stop repeating each other. Only slots whose material asks for it change.
void FrameBuilder::vary_look(uint32_t seed, const Resolved& r0, const Resolved& r1, PackedInstance& inst) {
    // Maps the low byte to -1..1: 0 gives -1 and 255 gives 1. Brightness, warmth and the two
    // offsets each take their own byte of the seed, so they vary independently.
    auto unit = [](uint32_t bits) { return static_cast<float>(bits & 0xffu) / 255.f * 2.f - 1.f; };
    const float bright = 1.f + 0.06f * unit(seed >> 16);
    const float warm = 0.03f * unit(seed >> 24);
    // Warmth raises red and lowers blue by the same share; brightness scales all three by 0.94 to
    // 1.06. Alpha is left alone.
    const vec4 tint(bright * (1 + warm), bright, bright * (1 - warm), 1);
    const Resolved* slot[2] = {&r0, &r1};
    for (int i = 0; i < 2; ++i) {
        if (!slot[i]->vary) continue;
        inst.color[i] = pack_rgba8(slot[i]->color_value * tint);
        // The broken faces are shifted a quarter further so they do not line up with the outside.
        inst.offset[2 * i] = static_cast<uint8_t>(seed + 64u * i);
        // The byte wraps around, which suits an offset into a repeating texture: 200 + 64 becomes
        // 8.
        inst.offset[2 * i + 1] = static_cast<uint8_t>((seed >> 8) + 64u * i);
    }
}

// Numbers distinct paths from 1 in the order they are met, with 0 for no texture. The group and
// the normal-map flag are ignored, so a path has one number whatever its use.
uint16_t CountingTextureSlots::layer_for(int, const std::string& path, bool) {
    if (path.empty()) return 0;
    auto [it, added] = layers_.emplace(path, static_cast<uint16_t>(layers_.size() + 1));
    return it->second;
}

// Works out a material's packed values once per group, since texture layers depend on the group.
// The result is returned by reference, and add_instance holds one while asking for the second, so
// memo_ must keep its entries in place when it grows.
const FrameBuilder::Resolved& FrameBuilder::resolve(const Material* m, int group, TextureSlots& slots) {
    auto [it, added] = memo_.try_emplace(MemoKey{m, group});
    Resolved& r = it->second;
    if (!added) return r;
    r.group = group;
    // Without a material the mesh is drawn light grey with plain tiling; the remaining fields keep
    // their defaults.
    if (!m) {
        r.color = pack_rgba8(vec4(0.8f, 0.8f, 0.8f, 1));
        r.smoothness = unorm8(0.3f);
        r.tiling = glm::packHalf2x16(vec2(1));
        return r;
    }
    r.albedo = slots.layer_for(group, m->mainTexture, false);
    r.normal = slots.layer_for(group, m->normalMap, true);
    r.color = pack_rgba8(m->color);
    r.metallic = unorm8(m->metallic);
    r.smoothness = unorm8(m->smoothness);
    r.emission = pack_emission(m->emission);
    // Two half floats in one word; the clamp keeps the values well inside what a half float can
    // hold.
    r.tiling = glm::packHalf2x16(glm::clamp(m->tiling, vec2(-1000), vec2(1000)));
    r.wind = material_wind(m);
    r.vary = m->vary;
    r.color_value = m->color;
    r.transparent = m->transparent;
    return r;
}

// Finds or starts the batch for this key. The index stores positions rather than pointers, because
// the lists move their batches as they grow. For the same reason the returned reference holds only
// until another batch is added, so callers use it at once.
MeshBatch& FrameBuilder::batch_for(ViewPlan& v, const MeshRef& mesh, int group, bool transparent, float wind) {
    auto [it, added] = batch_index_.try_emplace(BatchKey{mesh.get(), group, transparent, wind}, 0);
    auto& list = transparent ? v.transparent : v.opaque;
    if (added) {
        it->second = list.size();
        list.emplace_back();
        list.back().mesh = mesh;
        list.back().group = group;
        list.back().wind = wind;
    }
    return list[it->second];
}

// Keyed by mesh alone: shadow casters of different materials share a batch, as their instances
// carry only the model and the wind.
CasterBatch& FrameBuilder::caster_for(ViewPlan& v, const MeshRef& mesh) {
    auto [it, added] = caster_index_.try_emplace(mesh.get(), 0);
    if (added) {
        it->second = v.casters.size();
        v.casters.emplace_back();
        v.casters.back().mesh = mesh;
    }
    return v.casters[it->second];
}

// The returned plan belongs to the builder and is overwritten by the next call. The memos are
// emptied here because materials may change between frames, and then serve all the cameras of this
// one.
const FramePlan& FrameBuilder::build(RenderWorld& world, int width, int height, const QualityLevel& q,
                                     TextureSlots& slots) {
    plan_.width = std::max(width, 1);
    plan_.height = std::max(height, 1);
    memo_.clear();
    group_memo_.clear();
    const std::vector<Camera*> cams = world.cameras_in_draw_order();
    plan_.views.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) build_view(world, *cams[i], plan_.views[i], q, slots);
    return plan_;
}

void FrameBuilder::build_view(RenderWorld& world, const Camera& cam, ViewPlan& v, const QualityLevel& q,
                              TextureSlots& slots) {
    // The order matters: place_view sets the eye that pick_lights measures from, light_sun sets
    // the cascades and wind_sway that add_meshes reads, and the sorting needs the finished
    // batches.
    clear_view(v);
    const float aspect = place_view(cam, plan_.width, plan_.height, v);
    const Frustum frustum = Frustum::from_matrix(v.proj * v.view);
    const vec3 view_fwd = cam.transform().forward();
    take_effects(world, v);
    const Light* sun = pick_lights(world, frustum, v);
    light_sun(sun, cam, aspect, q, v);
    add_meshes(world, frustum, v, slots);
    sort_transparent(v, view_fwd);
    for (const TerrainRenderer* t : world.terrains)
        if (t->terrain()) v.terrains.push_back(t);
    add_particles(world, v);
    sort_particles(v, view_fwd);
}

// The two index maps must be emptied together with the lists, or they would name positions that no
// longer exist. Clearing rather than replacing the vectors keeps their memory for the next frame.
void FrameBuilder::clear_view(ViewPlan& v) {
    v.opaque.clear();
    v.transparent.clear();
    v.casters.clear();
    v.terrains.clear();
    v.particles.clear();
    v.point_lights.clear();
    batch_index_.clear();
    caster_index_.clear();
    v.instance_count = 0;
}

// Meshes: cull against the view and the shadow casters' box, then batch by mesh and texture group.
void FrameBuilder::add_meshes(RenderWorld& world, const Frustum& frustum, ViewPlan& v, TextureSlots& slots) {
    for (MeshRenderer* mr : world.renderers) {
        const MeshRef& mesh = mr->mesh;
        if (!mesh || mesh->indices.empty()) continue;
        const Placement p = place_renderer(*mr, *mesh, frustum, v);
        if (!p.visible && !p.caster) continue;

        const Material* m0 = mr->material_for_slot(0);
        const bool two_slots = mesh->submeshes.size() > 1;
        // A mesh with one submesh uses its material for both slots, so the slots cannot disagree
        // and the instance is never split between passes.
        const Material* m1 = two_slots ? mr->material_for_slot(1) : m0;
        const bool t0 = m0 && m0->transparent, t1 = m1 && m1->transparent;
        // Only a mesh that is transparent in both slots throws no shadow; a window with a solid
        // frame still casts one.
        if (p.caster && !(t0 && t1)) {
            CasterBatch& cb = caster_for(v, mesh);
            CasterInstance& c = cb.instances.emplace_back();
            put_rows(c.model, p.model);
            // The shadow sways as the drawn mesh does, by its liveliest slot.
            c.wind = v.wind_sway ? std::max(material_wind(m0), material_wind(m1)) : 0.f;
            // Runs parallel to instances: entry i tells which cascades instance i is drawn into,
            // so the two must grow together.
            cb.cascades.push_back(cascade_mask(v.shadows, p.centre, p.radius));
        }
        // Kept only for its shadow.
        if (!p.visible) continue;
        add_instance(v, *mr, mesh, p.model, m0, m1, slots);
    }
}

// Packs one visible renderer and files it under its batch, or under one batch in each pass when
// its two slots differ in transparency.
void FrameBuilder::add_instance(ViewPlan& v, MeshRenderer& mr, const MeshRef& mesh, const glm::mat4& m, const Material* m0,
                                const Material* m1, TextureSlots& slots) {
    const bool t0 = m0 && m0->transparent, t1 = m1 && m1->transparent;
    // Materials are few and renderers many: each material's group is looked up once a frame.
    auto [g, added] = group_memo_.try_emplace(m0, 0);
    // The first slot's texture picks the group, and the second slot is resolved in that same
    // group, since one batch draws both.
    if (added) g->second = slots.group_for(m0 ? m0->mainTexture : std::string());
    const int group = g->second;
    const Resolved& r0 = resolve(m0, group, slots);
    const Resolved& r1 = m1 == m0 ? r0 : resolve(m1, group, slots);
    PackedInstance inst;
    put_rows(inst.model, m);
    inst.color[0] = r0.color;
    inst.color[1] = r1.color;
    inst.layer[0] = r0.albedo;
    inst.layer[1] = r0.normal;
    inst.layer[2] = r1.albedo;
    inst.layer[3] = r1.normal;
    inst.surface[0] = r0.metallic;
    inst.surface[1] = r0.smoothness;
    inst.surface[2] = r1.metallic;
    inst.surface[3] = r1.smoothness;
    inst.emission = r0.emission;
    inst.tiling[0] = r0.tiling;
    inst.tiling[1] = r1.tiling;
    inst.offset[0] = inst.offset[1] = inst.offset[2] = inst.offset[3] = 0;
    // The fourth column is the object's world position, which look_seed is given.
    if (r0.vary || r1.vary) vary_look(mr.look_seed(vec3(m[3])), r0, r1, inst);
    // The whole mesh sways as its liveliest part: a trunk bends with its leaves.
    const float wind = v.wind_sway ? std::max(r0.wind, r1.wind) : 0.f;
    if (t0 == t1) {
        batch_for(v, mesh, group, t0, wind).instances.push_back(inst);
    } else {
        // One slot glass, the other not: the instance goes to both passes, each drawing its own slot.
        PackedInstance solid = inst, glass = inst;
        (t0 ? solid.layer[0] : solid.layer[2]) |= kHiddenSlot;
        (t0 ? glass.layer[2] : glass.layer[0]) |= kHiddenSlot;
        // If slot 0 is glass with layer 5, the solid copy carries 0x8005 there and the glass copy
        // carries the mark on slot 1 instead. Layer numbers must stay below 0x8000 for the mark to
        // be readable.
        batch_for(v, mesh, group, false, wind).instances.push_back(solid);
        batch_for(v, mesh, group, true, wind).instances.push_back(glass);
    }
    // Counts the renderer once, even when it went into both passes.
    ++v.instance_count;
}

// Glass is blended, so each batch is drawn far to near.
void FrameBuilder::sort_transparent(ViewPlan& v, const vec3& view_fwd) {
    for (MeshBatch& b : v.transparent) {
        sort_keys_.clear();
        for (uint32_t i = 0; i < b.instances.size(); ++i) {
            const float* row = b.instances[i].model;
            const vec3 p(row[3], row[7], row[11]);
            // Depth along the view, negated so that an ascending sort puts the farthest first:
            // depths 2 and 9 become -2 and -9, and 9 leads. The index settles equal depths, which
            // keeps the order steady.
            sort_keys_.emplace_back(-glm::dot(p - v.eye, view_fwd), i);
        }
        std::sort(sort_keys_.begin(), sort_keys_.end());
        sort_scratch_.clear();
        for (const auto& k : sort_keys_) sort_scratch_.push_back(b.instances[k.second]);
        // The swap hands over the sorted list and keeps the old buffer for the next batch.
        b.instances.swap(sort_scratch_);
    }
    // Batches are ordered by their farthest instance, which the loop above has put in front.
    // front() is valid because add_instance pushes an instance right after asking for a batch.
    std::sort(v.transparent.begin(), v.transparent.end(), [&](const MeshBatch& a, const MeshBatch& b) {
        auto far_of = [&](const MeshBatch& x) {
            const float* row = x.instances.front().model;
            return glm::dot(vec3(row[3], row[7], row[11]) - v.eye, view_fwd);
        };
        return far_of(a) > far_of(b);
    });
}

// Particles: one batch per texture, blend and lighting.
void FrameBuilder::add_particles(RenderWorld& world, ViewPlan& v) {
    for (const ParticleRenderer* pr : world.particles) {
        const ParticleSystem* ps = pr->system();
        if (!ps || ps->particleCount() == 0) continue;
        const std::string tex = pr->material ? pr->material->mainTexture : std::string();
        const vec4 tint = pr->material ? pr->material->color : vec4(1);
        ParticleBatch* batch = nullptr;
        const int columns = std::clamp(pr->flipbookColumns, 1, 16), rows = std::clamp(pr->flipbookRows, 1, 16);
        // The clamped flipbook sizes are compared, so settings that clamp to the same grid share a
        // batch.
        for (ParticleBatch& b : v.particles)
            if (b.texture == tex && b.blend == pr->blend && b.lit == pr->lit && b.flipbook_columns == columns &&
                b.flipbook_rows == rows)
                batch = &b;
        if (!batch) {
            batch = &v.particles.emplace_back();
            batch->texture = tex;
            batch->blend = pr->blend;
            batch->lit = pr->lit;
            batch->softness = pr->softness;
            batch->flipbook_columns = columns;
            batch->flipbook_rows = rows;
        }
        const auto pos = ps->positions();
        const auto size = ps->sizes();
        const auto col = ps->colors();
        const auto age = ps->ages();
        const auto lifetime = ps->lifetimes();
        const float spin = std::isfinite(pr->spin) ? pr->spin : 0.f;
        const bool local = !ps->worldSpace;
        // Particles simulated in local space are moved to world space here, so one batch can mix
        // both kinds.
        const glm::mat4 to_world = local ? pr->transform().local_to_world() : glm::mat4(1);
        for (size_t i = 0; i < pos.size(); ++i) {
            const vec3 p = local ? vec3(to_world * vec4(pos[i], 1)) : pos[i];
            // Share of the lifetime used up, 0 to 1; a lifetime of zero gives 0 instead of a
            // division by zero.
            const float life = lifetime[i] > 0 ? std::clamp(age[i] / lifetime[i], 0.f, 1.f) : 0.f;
            // Each particle's own lifetime (random at birth) seeds its start angle and its turning.
            const float seed = lifetime[i] * 7.31f - std::floor(lifetime[i] * 7.31f);
            // A lifetime of 2 gives 14.62 and so a seed of 0.62: the particle starts at about 3.9
            // radians and turns at 0.24 of spin. Seeds below 0.5 turn the other way.
            const float angle = seed * 6.2831853f + spin * (seed - 0.5f) * 2 * age[i];
            batch->instances.push_back({p, size[i], col[i] * tint, life, angle});
        }
    }
}

// Alpha-blended particles are drawn far to near, and after the additive batches.
void FrameBuilder::sort_particles(ViewPlan& v, const vec3& view_fwd) {
    for (ParticleBatch& b : v.particles) {
        // Additive particles sum to the same result in any order and need no sorting.
        if (b.blend != ParticleBlend::Alpha) continue;
        sort_keys_.clear();
        for (uint32_t i = 0; i < b.instances.size(); ++i)
            sort_keys_.emplace_back(-glm::dot(b.instances[i].position - v.eye, view_fwd), i);
        std::sort(sort_keys_.begin(), sort_keys_.end());
        particle_scratch_.clear();
        for (const auto& k : sort_keys_) particle_scratch_.push_back(b.instances[k.second]);
        b.instances.swap(particle_scratch_);
    }
    // Relies on Alpha having the higher enum value. The stable sort keeps batches of equal blend
    // in the order they were made, so they do not swap places between frames.
    std::stable_sort(v.particles.begin(), v.particles.end(),
                     [](const ParticleBatch& a, const ParticleBatch& b) { return a.blend < b.blend; });
}

}  // namespace eng
