#include "game/destruction/break_queue.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "game/destruction/Destructer.h"

namespace game {

namespace {

class BreakQueue final : public eng::SceneSystem {
public:
    struct Waiting {
        eng::Ref<Destructer> block;
        float distance;
        int order;  // arrival, so that equal distances keep it
        int fewest;  // pieces of its coarsest set
    };
    std::vector<Waiting> waiting;
    int made = 0;  // pieces made this frame
    int arrivals = 0;
    int promised = 0;  // the waiting blocks' `fewest`, summed

    void early_frame() override { made = 0; }

    // After LateUpdate: the broken blocks leave at the end of this frame, before the next step
    // could see a block and its own pieces in one place.
    void late_frame() override {
        if (waiting.empty()) return;
        std::sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
        });
        // A frame that made nothing yet always breaks one block, however big.
        size_t next = 0;
        while (next < waiting.size() && made < kPiecesPerFrame) {
            promised -= waiting[next].fewest;
            Destructer* block = waiting[next++].block.get();
            if (block && !block->object()->destroy_pending()) block->break_waiting();
        }
        waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(next));
    }
};

BreakQueue& queue_of(eng::Scene& scene) {
    if (auto* q = scene.system<BreakQueue>()) return *q;
    return scene.add_system(std::make_unique<BreakQueue>());
}

}  // namespace

bool break_has_room(eng::Scene& scene, int pieces) {
    BreakQueue& q = queue_of(scene);
    return q.waiting.empty() && (q.made == 0 || q.made + pieces <= kPiecesPerFrame);
}

void count_pieces(eng::Scene& scene, int pieces) { queue_of(scene).made += pieces; }

void queue_break(eng::Scene& scene, Destructer& block, float distance, int fewest_pieces) {
    BreakQueue& q = queue_of(scene);
    q.waiting.push_back({eng::Ref<Destructer>(&block), distance, q.arrivals++, fewest_pieces});
    q.promised += fewest_pieces;
}

int waiting_pieces(const eng::Scene& scene) {
    const auto* q = scene.system<BreakQueue>();
    return q ? q->promised : 0;
}

int waiting_breaks(const eng::Scene& scene) {
    const auto* q = scene.system<BreakQueue>();
    return q ? static_cast<int>(q->waiting.size()) : 0;
}

}  // namespace game
