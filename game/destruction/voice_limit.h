#pragma once
// A cap on the sounds started per frame and per second of real time, so that a big collapse
// reads as a roar of a few hits instead of hundreds that sum past full scale.
#include <deque>

namespace game {

class VoiceLimit {
public:
    // Voices that may start in this frame at real time `now` (seconds), 0 or more, when a frame
    // holds `per_frame` and any second `per_second`.
    int room(double now, int per_frame, int per_second);
    // Counts one voice started at `now`.
    void started(double now);

private:
    std::deque<double> recent_;   // start times within the last second, oldest first
};

}  // namespace game
