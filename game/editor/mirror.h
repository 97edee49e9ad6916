#pragma once
// The editor's mirror: every block placed or removed has a twin across the map's centre
// plane x = 0.
#include "game/editor/map_text.h"

namespace game {

// Blocks this close to the plane (in metres of x) are their own twin.
inline constexpr float kMirrorPlaneTolerance = 0.05f;

// `b` reflected across x = 0: x negated, and the rotation reflected so that the block looks
// like the mirror image of `b`. Every block shape is symmetric across its own x = 0, so the
// reflected block is a block of the same type.
BlockRecord mirror_block(const BlockRecord& b);

// The block sits on the plane (|x| < kMirrorPlaneTolerance): placing its twin would put a
// second block inside it.
bool on_mirror_plane(const BlockRecord& b);

}  // namespace game
