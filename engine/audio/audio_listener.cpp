/*
 * Holds one master volume for the whole process, apart from the listeners, which enter and leave
 * their scene's AudioWorld as they are enabled and disabled.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_world.h"
#include "engine/data/type_registry.h"

namespace eng {

namespace {
float& master() {
    static float v = 1;
    return v;
}
}  // namespace

float AudioListener::volume() { return master(); }
// NaN or an infinity becomes 0; 1.5 becomes 1.
void AudioListener::set_volume(float v) { master() = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

void AudioListener::describe(Describe<AudioListener>&) {}

void AudioListener::OnEnable() { AudioWorld::of(scene()).listeners.add(this); }
void AudioListener::OnDisable() { AudioWorld::of(scene()).listeners.remove(this); }

}  // namespace eng
