#pragma once
// The level's hit sounds: blocks and fragments report their hits here; each frame the loudest
// few are played, by material (stone, wood, glass) and by how fast the hit was.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/destruction/voice_limit.h"

namespace eng {
template <class T>
class Describe;
struct Collision;
}  // namespace eng

namespace game {

class ImpactSounds final : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> stone;   // sound templates: light knock, heavy crash
    std::vector<eng::Ref<eng::Object>> wood;    // the same for wood
    std::vector<eng::Ref<eng::Object>> glass;   // the same for glass: a tink, a shatter
    float quietSpeed = 1.5f;                    // m/s: slower hits are silent
    float loudSpeed = 10;                       // m/s: full volume; heavy from half way between
    int perFrame = 3;                           // most hit sounds started in one frame
    int perSecond = 12;                         // most started in any second of real time

    void OnEnable() override;
    void OnDisable() override;

    // A block or fragment (its join type given) was hit; heard only in a scene with ImpactSounds.
    static void hit(eng::Object& struck, int join_type, const eng::Collision& c);
    // A block broke: glass shatters, even when a blast broke it.
    static void broke(eng::Object& block, int join_type);

    // Plays the frame's loudest waiting sounds within the limits; the scene calls it each frame.
    void flush();

    static void describe(eng::Describe<ImpactSounds>& d);

private:
    struct Waiting {
        const eng::Object* sound;   // template
        eng::vec3 at;
        float gain;
    };
    void request(eng::Object& struck, int join_type, float speed, eng::vec3 at);

    std::vector<Waiting> waiting_;
    VoiceLimit limit_;
};

}  // namespace game
