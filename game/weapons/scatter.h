#pragma once
// The scatter of fired and launched objects.
#include "engine/core/math.h"

namespace game {

// `rotation` with x and then y each shifted by a uniform draw from -scat/1000 to +scat/1000
// (z and w kept), normalised.
eng::quat scattered(const eng::quat& rotation, float scat);

}  // namespace game
