#pragma once
// A map copied with its blocks switched off, then switched on a share at a time, lowest first,
// so that a large map's bodies, first contacts and welds spread over several frames.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class Object;
class Scene;
}  // namespace eng

namespace game {

class MapBuild {
public:
    // Blocks switched on per frame: the Stadium in eight frames, the house in two.
    static constexpr int kBlocksPerFrame = 300;

    // The copy of `map_template` at a pose, its blocks still off; nothing is built yet.
    eng::Object* start(eng::Scene& scene, eng::Object& map_template, const eng::vec3& position,
                       const eng::quat& rotation);
    // Switches on the next share of blocks. Blocks already on keep joining until the last
    // share has had its own joining time, so every touching pair welds as in a map made whole.
    void step(int budget = kBlocksPerFrame);
    // Switches on every block left; for Play and for a map wanted whole at once.
    void finish() { step(static_cast<int>(blocks_.size())); }
    // Forgets the map (it was removed or replaced); blocks left off stay off and go with it.
    void cancel();
    bool building() const;
    // Once per frame: the next share while building; when the last share's joining has ended,
    // puts the whole map to sleep in one step. Bullet wakes every sleeping body of an island
    // (a welded map is one) while any of its bodies is awake, so blocks put to sleep one by one
    // as their joining ends wake again at once and the map settles awake for seconds.
    void update();
    // Still building or waiting to put the map to sleep.
    bool pending() const { return building() || sleep_at_ >= 0; }

private:
    eng::Ref<eng::Object> root_;
    std::vector<eng::Ref<eng::Object>> blocks_;  // in the order they are switched on
    size_t next_ = 0;
    double sleep_at_ = -1;  // game time to put the built map to sleep; -1: nothing to do
};

}  // namespace game
