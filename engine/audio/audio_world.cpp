#include "engine/audio/audio_world.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace eng {

AudioWorld& AudioWorld::of(Scene& scene) {
    if (AudioWorld* w = scene.system<AudioWorld>()) return *w;
    AudioWorld& w = scene.add_system(std::make_unique<AudioWorld>());
    w.scene_ = &scene;
    return w;
}

ListenerPose AudioWorld::listener_pose() const {
    ListenerPose p;
    const Transform* t = nullptr;
    if (!listeners.empty()) t = &listeners.items().front()->transform();
    else if (scene_ && has_engine())
        if (const auto& main_camera = engine().view().main_camera) t = main_camera(*scene_);
    if (t) {
        p.position = t->position();
        p.rotation = t->rotation();
    }
    return p;
}

AudioWorld::~AudioWorld() {
    // The scene is going: its sources have left, so the device stops every voice it still has.
    scene_ = nullptr;
    if (has_engine()) engine().audio_device().update(*this);
}

void AudioWorld::late_frame() {
    // A scene run without an engine (some tests) has no device to hear it.
    if (has_engine()) engine().audio_device().update(*this);
}

}  // namespace eng
