#include "game/editor/mirror.h"

#include <cmath>

namespace game {

BlockRecord mirror_block(const BlockRecord& b) {
    BlockRecord out = b;
    out.position.x = -b.position.x;
    // The reflection M = diag(-1, 1, 1) turns R into M R M: the rotation axis (x, y, z) becomes
    // (x, -y, -z) with the same angle, so the block's corners land on the mirrored corners.
    out.rotation = glm::quat(b.rotation.w, b.rotation.x, -b.rotation.y, -b.rotation.z);
    return out;
}

bool on_mirror_plane(const BlockRecord& b) { return std::abs(b.position.x) < kMirrorPlaneTolerance; }

}  // namespace game
