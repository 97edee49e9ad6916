#pragma once
// Blocks printed as their record text in failure messages.
#include <ostream>

#include "game/editor/map_text.h"

namespace game {
inline void PrintTo(const BlockRecord& b, std::ostream* os) {
    *os << b.type << "/" << b.mat << " at (" << b.position.x << ", " << b.position.y << ", " << b.position.z
        << ") turned (" << b.rotation.x << ", " << b.rotation.y << ", " << b.rotation.z << ", " << b.rotation.w << ")";
}
}  // namespace game
