#pragma once
// The scene's live audio sources and listeners; hands them to the audio device every frame.
#include "engine/core/component_list.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace eng {

class AudioSource;
class AudioListener;

// Pose the scene is heard from.
struct ListenerPose {
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
};

class AudioWorld final : public SceneSystem {
public:
    // The scene's audio world, made on first use.
    static AudioWorld& of(Scene& scene);
    // Silences what this scene was playing.
    ~AudioWorld() override;

    ComponentList<AudioSource> sources;
    ComponentList<AudioListener> listeners;

    // The first enabled listener, else the main camera, else the origin.
    ListenerPose listener_pose() const;

    void late_frame() override;

private:
    Scene* scene_ = nullptr;
};

}  // namespace eng
