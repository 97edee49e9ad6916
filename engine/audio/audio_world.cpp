#include "engine/audio/audio_world.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/render/camera.h"

namespace eng {

namespace {
std::unique_ptr<AudioDevice>& device() {
    static std::unique_ptr<AudioDevice> d;
    return d;
}
}  // namespace

void set_audio_device(std::unique_ptr<AudioDevice> d) { device() = std::move(d); }
AudioDevice* audio_device() { return device().get(); }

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
    else if (scene_)
        if (RenderWorld* rw = scene_->system<RenderWorld>())
            if (Camera* c = rw->main_camera()) t = &c->transform();
    if (t) {
        p.position = t->position();
        p.rotation = t->rotation();
    }
    return p;
}

AudioWorld::~AudioWorld() {
    // The scene is going: its sources have left, so the device stops every voice it still has.
    scene_ = nullptr;
    if (AudioDevice* d = audio_device()) d->update(*this);
}

void AudioWorld::late_frame() {
    if (AudioDevice* d = audio_device()) d->update(*this);
}

}  // namespace eng
