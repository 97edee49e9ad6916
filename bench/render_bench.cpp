// Renderer benchmarks on a debris field: 10,000 live fragments cut from the real fragment sets
// (stone, glass, wood), 5,000 particles in smoke, dust and fire, a sun with soft cascaded shadows,
// 24 point lights, ambient occlusion and vignette, seen from a player's height at 1280 x 720.
//
// frame_build: the CPU side of one frame (culling, batching, light and shadow fit), headless.
// frame_gl: whole frames in a hidden window (run it under xvfb-run): draw calls, CPU time to
// prepare and to issue the frame, and the frame until the GPU finished. The goal is fewer than
// 100 draw calls and under 4 ms of preparation.
// --levels: instead, the idle levels from the player's view as shipped ("dressed": props, far
// hills, clouds) and with that dressing taken away ("bare"), the same table for each; the
// dressing should cost few draw calls and keep the frame build within a quarter of the bare one.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/cpu_time.h"
#include "engine/app/register_engine.h"
#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/data/mesh.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/quality.h"
#include "engine/render/render_world.h"
#include "engine/render/terrain_renderer.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "engine/terrain/terrain.h"
#include "game/register_game.h"

namespace {

constexpr int kFragments = 10000;
constexpr int kParticlesPerSystem = 1000;
constexpr int kWidth = 1280, kHeight = 720;

// Every piece of a fragment pack at one detail level (the game uses one level at a time).
std::vector<eng::MeshRef> pieces(const std::string& pack, int detail) {
    std::vector<eng::MeshRef> out;
    for (const eng::Mesh& m : eng::read_mesh_pack(eng::asset_file("gen/fragments/" + pack + ".meshpack").string()))
        if (m.name.rfind("d" + std::to_string(detail), 0) == 0)
            out.push_back(eng::load_mesh("gen/fragments/" + pack + ".meshpack#" + m.name));
    return out;
}

struct DebrisField {
    DebrisField() {
        eng::register_engine();
        engine = eng::make_engine();
        engine->set_scene(std::make_unique<eng::Scene>("bench"));
        eng::Scene& s = engine->scene();
        eng::Object* cam = s.create_object("Camera");
        cam->transform().set_pose({0, 11.7f, -14}, eng::euler(12, 0, 0));
        cam->add_component<eng::Camera>()->farClipPlane = 1000;
        eng::Object* sun = s.create_object("Sun");
        sun->transform().set_rotation(eng::euler(42, -40, 0));
        auto* l = sun->add_component<eng::Light>();
        l->lightType = eng::LightType::Directional;
        l->intensity = 2;
        s.create_object("Sky")->add_component<eng::Environment>();
        s.create_object("Ambient occlusion")->add_component<eng::AmbientOcclusion>();
        s.create_object("Vignette")->add_component<eng::Vignette>();
        eng::Object* ground = s.create_object("Terrain");
        ground->transform().set_position({-250, 0, -250});
        auto* t = ground->add_component<eng::Terrain>();
        t->set_size({500, 100, 500});
        t->set_heightmap(eng::flat_heightmap(257, 0.1f));
        ground->add_component<eng::TerrainRenderer>();

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 1);
        const eng::MaterialRef stone = eng::load_material("materials/stone.json"),
                               broken = eng::load_material("materials/broken_stone.json"),
                               wood = eng::load_material("materials/wood_planks.json"),
                               splinters = eng::load_material("materials/broken_wood.json"),
                               glass = eng::load_material("materials/glass.json");
        struct Kind {
            std::vector<eng::MeshRef> meshes;
            eng::MaterialRef outer, inner;
            float share;
        };
        const Kind kinds[] = {{pieces("cube", 3), stone, broken, 0.7f},
                              {pieces("plank", 3), wood, splinters, 0.2f},
                              {pieces("pane", 3), glass, glass, 0.1f}};
        for (int i = 0; i < kFragments; ++i) {
            const float pick = u(rng);
            const Kind& k = pick < kinds[0].share ? kinds[0] : pick < kinds[0].share + kinds[1].share ? kinds[1] : kinds[2];
            eng::Object* o = s.create_object("Piece");
            // A heap around the ruined house, thinning outward, some still in the air.
            const float r = 12 * std::sqrt(u(rng)), a = 6.2832f * u(rng);
            o->transform().set_pose({r * std::cos(a), 10 + std::pow(u(rng), 3.f) * 6, 6 + r * std::sin(a)},
                                    eng::euler(360 * u(rng), 360 * u(rng), 360 * u(rng)));
            auto* mr = o->add_component<eng::MeshRenderer>();
            mr->mesh = k.meshes[static_cast<size_t>(u(rng) * static_cast<float>(k.meshes.size())) % k.meshes.size()];
            mr->materials = {k.outer, k.inner};
        }
        struct Effect {
            const char* texture;
            eng::ParticleBlend blend;
            eng::vec3 at;
        };
        for (const Effect& e : {Effect{"gen/textures/smoke.png", eng::ParticleBlend::Alpha, {-4, 11, 6}},
                                Effect{"gen/textures/smoke.png", eng::ParticleBlend::Alpha, {5, 12, 9}},
                                Effect{"gen/textures/dust.png", eng::ParticleBlend::Alpha, {0, 10.5f, 3}},
                                Effect{"gen/textures/fire.png", eng::ParticleBlend::Additive, {2, 10.5f, 5}},
                                Effect{"gen/textures/spark.png", eng::ParticleBlend::Additive, {-1, 11, 4}}}) {
            eng::Object* o = s.create_object("Effect");
            o->transform().set_position(e.at);
            auto* ps = o->add_component<eng::ParticleSystem>();
            ps->Stop();
            ps->startLifetime = {1000, 1000};
            ps->startSpeed = {0, 0};
            ps->startSize = {0.5f, 2.5f};
            ps->maxParticles = kParticlesPerSystem;
            ps->shape = eng::EmitterKind::Sphere;
            ps->radius = 3;
            ps->Emit(kParticlesPerSystem);
            auto* pr = o->add_component<eng::ParticleRenderer>();
            pr->material = std::make_shared<eng::Material>();
            pr->material->mainTexture = e.texture;
            pr->blend = e.blend;
            pr->lit = e.blend == eng::ParticleBlend::Alpha;
        }
        for (int i = 0; i < 24; ++i) {
            eng::Object* o = s.create_object("Flash");
            o->transform().set_position({24 * u(rng) - 12, 10.5f + 2 * u(rng), 20 * u(rng) - 4});
            auto* pl = o->add_component<eng::Light>();
            pl->color = {1, 0.6f, 0.3f};
            pl->intensity = 4;
            pl->range = 8;
        }
        engine->run_frame(1.0 / 60);
    }
    std::unique_ptr<eng::Engine> engine;
};

DebrisField& field() {
    static DebrisField f;
    return f;
}

void BM_FrameBuild(benchmark::State& state) {
    DebrisField& f = field();
    eng::FrameBuilder builder;
    eng::CountingTextureSlots slots;
    eng::RenderWorld& world = eng::RenderWorld::of(f.engine->scene());
    const eng::QualityLevel q = eng::quality().current();
    size_t instances = 0, batches = 0;
    for (auto _ : state) {
        const eng::FramePlan& p = builder.build(world, kWidth, kHeight, q, slots);
        instances = p.views[0].instance_count;
        batches = p.views[0].opaque.size() + p.views[0].transparent.size();
        benchmark::DoNotOptimize(p.views.data());
    }
    state.counters["drawn"] = static_cast<double>(instances);
    state.counters["meshes"] = static_cast<double>(batches);
}
BENCHMARK(BM_FrameBuild)->Unit(benchmark::kMillisecond);

// Whole frames in a hidden window; prints its own table.
// Medians over `frames` drawn frames: build and issue as the renderer counts them, the whole
// frame by the wall clock (glFinish waits for the software rasteriser); the most draw calls.
struct FrameTimes {
    int draws = 0;
    size_t instances = 0;
    double build_ms = 0, issue_ms = 0, frame_ms = 0;
};

FrameTimes time_frames(eng::gl::GlRenderer& renderer, eng::Scene& scene, int frames) {
    std::vector<double> build, issue, frame;
    FrameTimes t;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        renderer.render(&scene, kWidth, kHeight);
        glFinish();
        frame.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        build.push_back(renderer.stats().build_ms);
        issue.push_back(renderer.stats().submit_ms);
        t.draws = std::max(t.draws, renderer.stats().draw_calls);
        t.instances = renderer.stats().instances;
    }
    t.build_ms = bench::median_of(build);
    t.issue_ms = bench::median_of(issue);
    t.frame_ms = bench::median_of(frame);
    return t;
}

int frame_gl() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("frame_gl: no video (%s); run it under xvfb-run\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* w = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!ctx) {
        std::printf("frame_gl: no OpenGL 3.3 context (%s)\n", SDL_GetError());
        return 1;
    }
    std::printf("frame_gl on %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    DebrisField& f = field();
    int code = 0;
    {
        eng::gl::GlRenderer renderer;
        std::printf("%-7s %-10s %6s %10s %9s %9s %10s\n", "quality", "name", "draws", "instances", "build ms", "issue ms",
                    "frame ms");
        for (int level : {0, 3, 5}) {
            eng::quality().set_level(level);
            // The first frames wait for textures and fill the mesh pool.
            for (int i = 0; i < 3; ++i) renderer.render(&f.engine->scene(), kWidth, kHeight);
            glFinish();
            const FrameTimes t = time_frames(renderer, f.engine->scene(), 10);
            std::printf("%-7d %-10s %6d %10zu %9.2f %9.2f %10.1f\n", level, eng::quality().current().name.c_str(), t.draws,
                        t.instances, t.build_ms, t.issue_ms, t.frame_ms);
            if (t.draws >= 100) code = 2;
        }
        eng::quality().reset();
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return code;
}

// A context for frames of whole scenes; false (with a message) when there is none.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool open() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::printf("no video (%s); run it under xvfb-run\n", SDL_GetError());
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) std::printf("no OpenGL 3.3 context (%s)\n", SDL_GetError());
        return context != nullptr;
    }
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Takes a level's dressing away: the props under its terrains and the clouds.
void strip_dressing(eng::Scene& scene) {
    for (eng::Object* root : scene.roots()) {
        for (eng::Transform* child : root->transform().children())
            if (child->object()->name() == "Props") child->object()->set_active(false);
        if (auto* env = root->get_component<eng::Environment>()) env->cloudCover = 0;
    }
}

int levels_gl() {
    GlWindow gl;
    if (!gl.open()) return 1;
    std::printf("levels on %s, %d x %d\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), kWidth, kHeight);
    // "plan ms": the frame plan alone, headless, the mean of 200 builds (steadier than one frame's build).
    std::printf("%-7s %-8s %-8s %6s %10s %9s %9s %9s %10s\n", "level", "dressing", "quality", "draws", "instances", "plan ms",
                "build ms", "issue ms", "frame ms");
    game::register_game();
    int code = 0;
    const std::pair<const char*, const char*> levels[] = {{"first", "scenes/level1.json"}, {"second", "scenes/level2.json"}};
    for (const auto& [name, path] : levels) {
        auto engine = eng::make_engine();
        engine->store().SetInt("Tut", 1);
        engine->scenes().load_now_path(path);
        for (int i = 0; i < 2; ++i) engine->run_frame(1.0 / 60);
        eng::gl::GlRenderer renderer;
        for (const char* dressing : {"dressed", "bare"}) {
            if (dressing[0] == 'b') strip_dressing(engine->scene());
            for (int q : {0, 3, 5}) {
                eng::quality().set_level(q);
                for (int i = 0; i < 3; ++i) renderer.render(&engine->scene(), kWidth, kHeight);
                glFinish();
                // More frames than the debris table: a level frame is short, so the machine's noise weighs more.
                const FrameTimes t = time_frames(renderer, engine->scene(), 30);
                eng::FrameBuilder builder;
                eng::CountingTextureSlots slots;
                eng::RenderWorld& world = eng::RenderWorld::of(engine->scene());
                const double t_plan = bench::cpu_ms();
                for (int i = 0; i < 200; ++i) builder.build(world, kWidth, kHeight, eng::quality().current(), slots);
                const double plan_ms = (bench::cpu_ms() - t_plan) / 200;
                std::printf("%-7s %-8s %-8d %6d %10zu %9.3f %9.2f %9.2f %10.1f\n", name, dressing, q, t.draws,
                            t.instances, plan_ms, t.build_ms, t.issue_ms, t.frame_ms);
                if (t.draws >= 100) code = 2;
            }
        }
        eng::quality().reset();
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--levels") return levels_gl();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const int code = frame_gl();
    benchmark::Shutdown();
    return code;
}
