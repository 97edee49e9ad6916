/*
 * Appends events to an in-memory queue; this base class sends nothing.
 */
#include "engine/services/analytics.h"

namespace eng {

void Analytics::event(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& params) {
    queued_.push_back({name, params});
}

}  // namespace eng
