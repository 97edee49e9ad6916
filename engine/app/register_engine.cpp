#include "engine/app/register_engine.h"

namespace eng {

void register_engine() {
    static bool done = false;
    if (done) return;
    done = true;
    // One line per engine module that has component types.
}

}  // namespace eng
