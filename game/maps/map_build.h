#pragma once
// A map brought into the level a share of blocks at a time, lowest first, so that a large map's
// copy, bodies and welds spread over several frames.
//
// A map of plain box blocks is welded from its plan: which blocks touch follows from their boxes,
// so each share is copied, put to sleep, and welded the frame after to the blocks it touches (and
// the ground), with the joining rules of a first contact; no step ever simulates the map while it
// is built. Other maps (other shapes, collapses off) are copied whole with their blocks off,
// switched on a share a frame, and weld by contact as a map made whole does.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class Object;
class Rigidbody;
class Scene;
}  // namespace eng

namespace game {

class MapBuild {
public:
    // Blocks switched on per frame: the Stadium in eight frames, the house in two.
    static constexpr int kBlocksPerFrame = 300;
    // Blocks of a replaced map taken out per frame: the Castle in four frames.
    static constexpr int kTakenDownPerFrame = 600;

    // The map's root at a pose, its blocks not yet copied or still off; nothing is built yet. The
    // map it replaces (if any) is removed at once when small, else hidden at once and taken down
    // a share a frame first, so that no frame removes a whole big map (and at once when the build
    // is finished, cancelled or started again).
    eng::Object* start(eng::Scene& scene, eng::Object& map_template, const eng::vec3& position,
                       const eng::quat& rotation, eng::Object* replaced = nullptr);
    // Brings in the next share of blocks. Welded by contact, blocks already on keep joining
    // until the last share has had its own joining time, so every touching pair welds as in a
    // map made whole.
    void step(int budget = kBlocksPerFrame);
    // Brings in every block left; for Play and for a map wanted whole at once. A planned map's
    // last blocks are welded on the next update.
    void finish() { step(static_cast<int>(blocks_.size())); }
    // Forgets the map (it was removed or replaced); blocks not brought in never come.
    void cancel();
    bool building() const;
    // Once per frame from the frame after start: the next share of the replaced map taken down;
    // then welds for the blocks that came on last frame (planned maps) and the next share while
    // building. A map welded by contact is put to sleep in one step when the last share's joining
    // has ended: Bullet wakes every sleeping body of an island (a welded map is one) while any of
    // its bodies is awake, so blocks put to sleep one by one as their joining ends wake again at
    // once and the map settles awake for seconds.
    void update();
    // Still taking down the replaced map, building, welding, or waiting to put the map to sleep.
    bool pending() const { return replaced_.get() || building() || welds_left_ > 0 || sleep_at_ >= 0; }
    // The map is welded from its plan rather than by contact.
    bool planned() const { return planned_; }

private:
    // A block's pose and box in the world and where it is in the build.
    struct Plan {
        eng::vec3 position{0};
        eng::quat rotation{1, 0, 0, 0};
        eng::vec3 lo{0}, hi{0};
        bool earthed = false;
        uint8_t stage = 0;  // 0 not copied, 1 copied and waiting for its welds, 2 welded
    };

    // A plan when the template is a bare root of plain box blocks and collapses are on.
    bool plan_blocks(eng::Object& map_template, const eng::vec3& position, const eng::quat& rotation);
    void find_neighbours();
    void weld_ready();
    void weld_to_ground(size_t block, std::vector<eng::Rigidbody*>& touched);
    void switch_on(size_t block);
    void sleep_new_bodies();
    // Takes out the next share of the replaced map's blocks; false once it is gone.
    bool take_down();
    void drop_replaced();

    eng::Ref<eng::Object> replaced_;
    eng::Ref<eng::Object> root_;
    std::vector<eng::Ref<eng::Object>> blocks_;   // in the order they come on (planned: once copied)
    std::vector<eng::Ref<eng::Object>> sources_;  // planned: the template's blocks, in that order
    size_t next_ = 0;
    bool fresh_ = false;    // started since the last update
    double sleep_at_ = -1;  // game time to put the built map to sleep; -1: nothing to do

    bool planned_ = false;
    std::vector<Plan> plan_;                      // planned: by index in blocks_
    std::vector<std::vector<uint32_t>> touching_;  // by index in blocks_: the blocks it touches
    std::vector<size_t> waiting_;                 // on, waiting for their welds
    std::vector<eng::Rigidbody*> asleep_;         // bodies made or welded this frame, to put to sleep
    size_t welds_left_ = 0;                       // blocks of a planned map not welded yet
};

}  // namespace game
