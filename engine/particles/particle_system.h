#pragma once
// Particle systems: bursts and streams of particles simulated in game time.
//
// Drawing is the renderer's: it reads the live particles through the const accessors below,
// which are flat arrays of particleCount() entries each (ready to upload as instance data).
// Entry i of every array belongs to the same particle; the order changes as particles die.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

class LoadContext;

// Where new particles start and which way they fly, in the object's own axes.
enum class EmitterKind {
    Sphere,      // inside a sphere of `radius`, outward
    Hemisphere,  // the upper (+y) half of that sphere, outward
    Cone,        // from a disc of `radius` across +y, spreading up to `angle` degrees from +y
    Box,         // inside a box of `box` size centred on the object, along +y
};

// What a system does once it stopped and its last particle is gone.
enum class StopAction {
    None,
    Destroy,  // removes the system's object (effects that clean up after themselves)
};

// Scene files write these as "sphere", "hemisphere", "cone", "box" and "none", "destroy".
void read_value(const nlohmann::json& j, EmitterKind& v, LoadContext& ctx);
nlohmann::json write_value(EmitterKind v);
void read_value(const nlohmann::json& j, StopAction& v, LoadContext& ctx);
nlohmann::json write_value(StopAction v);

// A colour at a point of a particle's life (0 born, 1 gone).
struct ColorKey {
    float time = 0;        // 0..1 of the lifetime
    vec4 color{1, 1, 1, 1};  // multiplies the start colour (rgba 0..1)

    static void describe(Describe<ColorKey>& d);
};

// A size factor at a point of a particle's life.
struct SizeKey {
    float time = 0;  // 0..1 of the lifetime
    float size = 1;  // multiplies the particle's start size

    static void describe(Describe<SizeKey>& d);
};

// Acceleration in world units / s² along world x, y and z, each picked per particle between two
// constants ([min, max]). A particle keeps its pick as a fraction of the range, so changing the
// constants changes the force on the particles already flying.
struct ForceOverLifetime {
    vec2 x{0, 0};  // [min, max]
    vec2 y{0, 0};
    vec2 z{0, 0};

    static void describe(Describe<ForceOverLifetime>& d);
};

// Owned by its Object; runs in Update on the frame's game time (nothing moves while time is stopped).
class ParticleSystem final : public Component {
public:
    // Settings (scene fields of the same names). Ranges are [min, max]; each particle picks its value.
    float duration = 5;                   // seconds of game time one play lasts
    bool loop = false;                    // plays again after each duration
    bool playOnAwake = true;              // starts playing when created
    int emitOnAwake = 0;                  // burst emitted at the start of each play (and each loop)
    float rateOverTime = 0;               // particles per game second while playing
    vec2 startLifetime{5, 5};             // seconds
    vec2 startSpeed{5, 5};                // world units / s along the emitter's direction
    vec2 startSize{1, 1};                 // world units (quad side)
    vec4 startColor{1, 1, 1, 1};          // rgba 0..1
    float gravityModifier = 0;            // times the world gravity (9.81 down)
    int maxParticles = 1000;              // emits beyond this are dropped
    bool worldSpace = true;               // false: positions are in the object's axes and move with it
    EmitterKind shape = EmitterKind::Cone;  // where particles start and which way they fly
    float radius = 1;                     // world units (sphere, hemisphere, cone base)
    float angle = 25;                     // cone spread in degrees from +y
    vec3 box{1, 1, 1};                    // box emitter size in world units
    std::vector<ColorKey> colorOverLifetime;  // empty: the start colour throughout
    std::vector<SizeKey> sizeOverLifetime;    // empty: the start size throughout
    ForceOverLifetime forceOverLifetime;      // extra acceleration per particle
    StopAction stopAction = StopAction::None;

    ParticleSystem() = default;
    // Copies the settings only; the copy starts with no particles.
    ParticleSystem(const ParticleSystem& other);

    // Most particles one system holds whatever maxParticles says: a file asking for billions
    // must not take the machine's memory.
    static constexpr int kParticleCap = 100000;
    // Emits n particles now (fewer if maxParticles would be exceeded); works while stopped too.
    void Emit(int n);
    // Starts a play: the emitOnAwake burst, then rateOverTime emission for `duration`.
    void Play();
    // Ends emission; flying particles live on.
    void Stop();
    // Removes every particle at once.
    void Clear();
    bool isPlaying() const { return playing_; }
    // Live particles.
    int particleCount() const { return static_cast<int>(ages_.size()); }
    // Sets the start size range to one constant (world units).
    void set_start_size(float size) { startSize = vec2(size); }

    // Renderer data, particleCount() entries each. Positions are world (or object-local when
    // !worldSpace); sizes and colours already include the over-lifetime curves.
    std::span<const vec3> positions() const { return positions_; }
    std::span<const vec3> velocities() const { return velocities_; }  // world units / s
    std::span<const float> sizes() const { return sizes_; }           // world units
    std::span<const vec4> colors() const { return colors_; }          // rgba 0..1
    std::span<const float> ages() const { return ages_; }             // game seconds since birth
    std::span<const float> lifetimes() const { return lifetimes_; }   // game seconds each lives
    // Force-over-lifetime acceleration particle i gets from the current settings.
    vec3 particle_force(int i) const;

    void Awake() override;
    void Update() override;

    // Advances the simulation by dt game seconds (Update does this with the frame's game time).
    void simulate(float dt);

    static void describe(Describe<ParticleSystem>& d);

private:
    void emit_one();
    void remove_at(size_t i);
    vec4 color_at(float t) const;
    float size_at(float t) const;

    std::vector<vec3> positions_;
    std::vector<vec3> velocities_;
    std::vector<float> sizes_;
    std::vector<float> start_sizes_;
    std::vector<vec4> colors_;
    std::vector<float> ages_;
    std::vector<float> lifetimes_;
    std::vector<vec3> force_picks_;  // per axis, 0..1 across the force range
    bool playing_ = false;
    bool ever_alive_ = false;  // played or emitted once: the stop action may fire
    bool warned_cap_ = false;  // told once that maxParticles is past kParticleCap
    bool removing_ = false;
    float play_time_ = 0;
    float rate_carry_ = 0;  // fraction of a particle owed by rateOverTime
};

}  // namespace eng
