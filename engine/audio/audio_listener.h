#pragma once
// Where the player hears from (normally on the camera), and the master volume of everything.
#include "engine/core/component.h"

namespace eng {

template <class T>
class Describe;

class AudioListener final : public Component {
public:
    // Master volume of every sound, 0..1; holds for the whole run.
    static float volume();
    static void set_volume(float v);

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<AudioListener>& d);
};

}  // namespace eng
