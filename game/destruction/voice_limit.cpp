/*
 * Derives the voices still allowed from a queue of start times, which must be added in time order
 * because both scans stop at the first mismatch.
 */
#include "game/destruction/voice_limit.h"

#include <algorithm>

namespace game {

int VoiceLimit::room(double now, int per_frame, int per_second) {
    while (!recent_.empty() && recent_.front() <= now - 1.0) recent_.pop_front();
    int this_frame = 0;
    for (auto it = recent_.rbegin(); it != recent_.rend() && *it >= now; ++it) ++this_frame;
    // With 10 per second and 8 recent starts, 2 remain, however many the frame allows.
    const int by_second = per_second - static_cast<int>(recent_.size());
    return std::max(0, std::min(per_frame - this_frame, by_second));
}

void VoiceLimit::started(double now) { recent_.push_back(now); }

}  // namespace game
