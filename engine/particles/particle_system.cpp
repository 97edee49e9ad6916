/*
 * Emits, moves and ages particles in game time. Update passes the frame's time to simulate, which
 * emits first, then ages and moves the live particles, and finally checks the stop action.
 * Emission goes through Emit, which applies the limit, to emit_one, which makes the random picks a
 * particle keeps for life. The particles lie in eight parallel arrays whose common length is read
 * from ages_, so emit_one, remove_at and Clear must each change all eight together.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"

namespace eng {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Accepts a name or its index, so "cone" and 2 both give EmitterKind::Cone. Anything else is
// reported with the list of names, and v keeps its value.
template <class E, size_t N>
void read_named(const nlohmann::json& j, E& v, LoadContext& ctx, const char* const (&names)[N]) {
    if (j.is_string()) {
        for (size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) {
                v = static_cast<E>(i);
                return;
            }
    } else if (j.is_number_integer()) {
        const auto i = j.get<long long>();
        if (i >= 0 && static_cast<size_t>(i) < N) {
            v = static_cast<E>(i);
            return;
        }
    }
    std::string list;
    for (size_t i = 0; i < N; ++i) list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    ctx.fail("expected one of " + list);
}

// Indexed by enumerator value when reading and writing, so the order must match the enums.
const char* const kEmitterNames[] = {"sphere", "hemisphere", "cone", "box"};
const char* const kStopNames[] = {"none", "destroy"};

// Sorting the ends first makes a reversed range such as [5, 2] work like [2, 5].
float pick(const vec2& range) { return random().range(std::min(range.x, range.y), std::max(range.x, range.y)); }

}  // namespace

void read_value(const nlohmann::json& j, EmitterKind& v, LoadContext& ctx) { read_named(j, v, ctx, kEmitterNames); }
nlohmann::json write_value(EmitterKind v) { return kEmitterNames[static_cast<int>(v)]; }
void read_value(const nlohmann::json& j, StopAction& v, LoadContext& ctx) { read_named(j, v, ctx, kStopNames); }
nlohmann::json write_value(StopAction v) { return kStopNames[static_cast<int>(v)]; }

void ColorKey::describe(Describe<ColorKey>& d) {
    RUBBLE_FIELD(d, time);
    RUBBLE_FIELD(d, color);
}

void SizeKey::describe(Describe<SizeKey>& d) {
    RUBBLE_FIELD(d, time);
    RUBBLE_FIELD(d, size);
}

void ForceOverLifetime::describe(Describe<ForceOverLifetime>& d) {
    RUBBLE_FIELD(d, x);
    RUBBLE_FIELD(d, y);
    RUBBLE_FIELD(d, z);
}

// Particles and play state are left to their default initialisers. A new setting must be added to
// this list by hand, or copies silently get its default.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other), duration(other.duration), loop(other.loop), playOnAwake(other.playOnAwake),
      emitOnAwake(other.emitOnAwake), rateOverTime(other.rateOverTime), startLifetime(other.startLifetime),
      startSpeed(other.startSpeed), startSize(other.startSize), startColor(other.startColor),
      gravityModifier(other.gravityModifier), maxParticles(other.maxParticles), worldSpace(other.worldSpace),
      shape(other.shape), radius(other.radius), angle(other.angle), box(other.box),
      colorOverLifetime(other.colorOverLifetime), sizeOverLifetime(other.sizeOverLifetime),
      forceOverLifetime(other.forceOverLifetime), stopAction(other.stopAction) {}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    // Set even if nothing is emitted, so a play without particles can still end in the stop
    // action.
    ever_alive_ = true;
    play_time_ = 0;
    rate_carry_ = 0;
    // Particles of an earlier play are still alive here and take up room the burst could use.
    Emit(emitOnAwake);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
    positions_.clear();
    velocities_.clear();
    sizes_.clear();
    start_sizes_.clear();
    colors_.clear();
    ages_.clear();
    lifetimes_.clear();
    force_picks_.clear();
}

void ParticleSystem::Emit(int n) {
    if (maxParticles > kParticleCap && !warned_cap_) {
        warned_cap_ = true;
        log_warning(object()->path() + ": ParticleSystem.maxParticles " + std::to_string(maxParticles) +
                    " is past the cap; it holds at most " + std::to_string(kParticleCap));
    }
    // With a limit of 1000 and 990 alive, a request for 50 adds 10. Room turns negative when
    // maxParticles was lowered below the live count; nothing is emitted then.
    const int room = std::clamp(maxParticles, 0, kParticleCap) - particleCount();
    n = std::min(n, room);
    if (n <= 0) return;
    ever_alive_ = true;
    for (int i = 0; i < n; ++i) emit_one();
}

void ParticleSystem::emit_one() {
    Random& rnd = random();
    vec3 pos{0};
    vec3 dir{0, 1, 0};
    switch (shape) {
        case EmitterKind::Sphere:
        case EmitterKind::Hemisphere: {
            pos = rnd.inside_unit_sphere() * radius;
            const float len = glm::length(pos);
            // A point at the very centre has no outward direction, so it gets a random one; with a
            // radius of 0 this applies to each particle.
            dir = len > 1e-6f ? pos / len : rnd.on_unit_sphere();
            // Mirroring the lower half upward fills the hemisphere evenly without drawing again.
            if (shape == EmitterKind::Hemisphere && dir.y < 0) {
                pos.y = -pos.y;
                dir.y = -dir.y;
            }
            break;
        }
        case EmitterKind::Cone: {
            // A point of the base disc; its direction leans outward in proportion to its distance.
            const float a = rnd.range(0.f, 2 * 3.14159265f);
            // The square root spreads points evenly over the disc's area; a plain random radius
            // would crowd them near the centre.
            const float r = std::sqrt(rnd.value());
            const vec3 radial(std::cos(a) * r, 0, std::sin(a) * r);
            pos = radial * radius;
            // At the rim radial has length 1, so the lean is the full angle; halfway out at 25
            // degrees it is atan(0.5 * 0.466), about 13. The clamp stays clear of 90 degrees,
            // where the tangent blows up.
            dir = glm::normalize(vec3(0, 1, 0) + radial * std::tan(clamp(angle, 0.f, 89.f) * kDegToRad));
            break;
        }
        case EmitterKind::Box:
            pos = vec3(rnd.range(-0.5f, 0.5f), rnd.range(-0.5f, 0.5f), rnd.range(-0.5f, 0.5f)) * box;
            break;
    }
    const vec3 vel = dir * pick(startSpeed);
    // World-space particles take the object's pose once, at birth, so moving it later doesn't drag
    // them along.
    if (worldSpace && object()) {
        const Transform& t = transform();
        positions_.push_back(t.position() + t.rotation() * pos);
        velocities_.push_back(t.rotation() * vel);
    } else {
        positions_.push_back(pos);
        velocities_.push_back(vel);
    }
    const float size = pick(startSize);
    // Kept apart from sizes_, which is computed anew from it in each step; scaling the current
    // size instead would compound the curve.
    start_sizes_.push_back(size);
    sizes_.push_back(size * size_at(0));
    colors_.push_back(startColor * color_at(0));
    ages_.push_back(0);
    lifetimes_.push_back(pick(startLifetime));
    force_picks_.push_back(vec3(rnd.value(), rnd.value(), rnd.value()));
}

vec3 ParticleSystem::particle_force(int i) const {
    const vec3 f = force_picks_[static_cast<size_t>(i)];
    const ForceOverLifetime& o = forceOverLifetime;
    // A range of [2, 6] and a pick of 0.25 give 2 + 4 * 0.25 = 3.
    return {o.x.x + (o.x.y - o.x.x) * f.x, o.y.x + (o.y.y - o.y.x) * f.y, o.z.x + (o.z.y - o.z.x) * f.z};
}

void ParticleSystem::remove_at(size_t i) {
    // Swap with the last one: the arrays stay dense for the renderer.
    const size_t last = ages_.size() - 1;
    positions_[i] = positions_[last];
    velocities_[i] = velocities_[last];
    sizes_[i] = sizes_[last];
    start_sizes_[i] = start_sizes_[last];
    colors_[i] = colors_[last];
    ages_[i] = ages_[last];
    lifetimes_[i] = lifetimes_[last];
    force_picks_[i] = force_picks_[last];
    positions_.pop_back();
    velocities_.pop_back();
    sizes_.pop_back();
    start_sizes_.pop_back();
    colors_.pop_back();
    ages_.pop_back();
    lifetimes_.pop_back();
    force_picks_.pop_back();
}

// Expects the keys in ascending time, as nothing sorts them here. Outside their span the first or
// last colour holds.
vec4 ParticleSystem::color_at(float t) const {
    const auto& k = colorOverLifetime;
    if (k.empty()) return vec4(1);
    if (t <= k.front().time) return k.front().color;
    for (size_t i = 1; i < k.size(); ++i)
        if (t <= k[i].time) {
            const float span = k[i].time - k[i - 1].time;
            // Between keys at 0.2 and 0.6, t = 0.3 gives f = 0.25, a quarter of the way to the
            // later colour.
            const float f = span > 0 ? (t - k[i - 1].time) / span : 1.f;
            return k[i - 1].color + (k[i].color - k[i - 1].color) * f;
        }
    return k.back().color;
}

// Walks the keys as color_at does: from size 1 at time 0 to size 0 at time 1, t = 0.25 gives 0.75.
float ParticleSystem::size_at(float t) const {
    const auto& k = sizeOverLifetime;
    if (k.empty()) return 1;
    if (t <= k.front().time) return k.front().size;
    for (size_t i = 1; i < k.size(); ++i)
        if (t <= k[i].time) {
            const float span = k[i].time - k[i - 1].time;
            const float f = span > 0 ? (t - k[i - 1].time) / span : 1.f;
            return k[i - 1].size + (k[i].size - k[i - 1].size) * f;
        }
    return k.back().size;
}

void ParticleSystem::Update() { simulate(time().delta()); }

void ParticleSystem::simulate(float dt) {
    // Written as a negation so that NaN is turned away too.
    if (!(dt > 0)) return;
    if (playing_) {
        play_time_ += dt;
        if (rateOverTime > 0) {
            // At 10 per second and dt 0.016 each step owes 0.16 of a particle; the seventh reaches
            // 1.12, emits one and carries 0.12. Particles refused for lack of room are not owed
            // later.
            rate_carry_ += rateOverTime * dt;
            const int n = static_cast<int>(rate_carry_);
            rate_carry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (play_time_ >= duration) {
            if (loop && duration > 0) {
                // Keeps the overshoot, so loops don't drift: 5.02 with a duration of 5 continues
                // at 0.02. A step spanning several durations still gives one burst.
                play_time_ = std::fmod(play_time_, duration);
                Emit(emitOnAwake);
            } else {
                playing_ = false;
            }
        }
    }
    vec3 gravity(0, -kGravity * gravityModifier, 0);
    quat to_local(1, 0, 0, 0);
    // Gravity and force are in world axes, so local velocities need them turned into the object's
    // axes; otherwise a tilted object would tilt its gravity.
    if (!worldSpace && object()) to_local = glm::inverse(transform().rotation());
    for (size_t i = 0; i < ages_.size();) {
        ages_[i] += dt;
        // Checked before the division below, so a lifetime of zero never reaches it and t stays
        // under 1.
        if (ages_[i] >= lifetimes_[i]) {
            remove_at(i);
            // i is not advanced, because remove_at may have moved an unprocessed particle into
            // this place.
            continue;
        }
        const vec3 accel = gravity + particle_force(static_cast<int>(i));
        velocities_[i] += (worldSpace ? accel : to_local * accel) * dt;
        positions_[i] += velocities_[i] * dt;
        const float t = ages_[i] / lifetimes_[i];
        sizes_[i] = start_sizes_[i] * size_at(t);
        // Uses the current startColor, so a change shows on flying particles, whereas their start
        // size was fixed at birth.
        colors_[i] = startColor * color_at(t);
        ++i;
    }
    // ever_alive_ spares a system that has yet to play or emit, and removing_ keeps the request to
    // a single one if simulate runs again.
    if (stopAction == StopAction::Destroy && ever_alive_ && !playing_ && ages_.empty() && !removing_ && object()) {
        removing_ = true;
        scene().destroy(object());
    }
}

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
    RUBBLE_FIELD(d, duration);
    RUBBLE_FIELD(d, loop);
    RUBBLE_FIELD(d, playOnAwake);
    RUBBLE_FIELD(d, emitOnAwake);
    RUBBLE_FIELD(d, rateOverTime);
    RUBBLE_FIELD(d, startLifetime);
    RUBBLE_FIELD(d, startSpeed);
    RUBBLE_FIELD(d, startSize);
    RUBBLE_FIELD(d, startColor);
    RUBBLE_FIELD(d, gravityModifier);
    RUBBLE_FIELD(d, maxParticles);
    RUBBLE_FIELD(d, worldSpace);
    RUBBLE_FIELD(d, shape);
    RUBBLE_FIELD(d, radius);
    RUBBLE_FIELD(d, angle);
    RUBBLE_FIELD(d, box);
    RUBBLE_FIELD(d, colorOverLifetime);
    RUBBLE_FIELD(d, sizeOverLifetime);
    RUBBLE_FIELD(d, forceOverLifetime);
    RUBBLE_FIELD(d, stopAction);
    RUBBLE_METHOD(d, Emit);
    RUBBLE_METHOD(d, Play);
    RUBBLE_METHOD(d, Stop);
    RUBBLE_METHOD(d, Clear);
}

}  // namespace eng
