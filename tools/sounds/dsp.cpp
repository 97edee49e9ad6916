/*
 * Feeds the sum of both inputs to eight parallel combs per side, then sends their total through
 * four all-passes in series. The sides differ only in delay length. Delay lines keep their
 * contents between calls, so frames must arrive in order; add_reverb starts a fresh Reverb for
 * each buffer.
 */
#include "dsp.h"

namespace {

// Classic tunings at 44.1 kHz; the right side is offset to decorrelate it.
constexpr size_t kCombTune[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr size_t kAllpassTune[4] = {556, 441, 341, 225};
constexpr size_t kSpread = 23;

}  // namespace

// Room 0..1 maps to a feedback of 0.7..0.98, below 1 so the combs die away; 0.8 gives 0.924.
Reverb::Reverb(float room, float damp) : feedback_(0.7f + 0.28f * room), damp_(0.4f * damp) {
    for (size_t i = 0; i < 8; ++i) {
        combs_[i].buf.assign(kCombTune[i], 0.0f);
        combs_[i + 8].buf.assign(kCombTune[i] + kSpread, 0.0f);
    }
    for (size_t i = 0; i < 4; ++i) {
        allpasses_[i].buf.assign(kAllpassTune[i], 0.0f);
        allpasses_[i + 4].buf.assign(kAllpassTune[i] + kSpread, 0.0f);
    }
}

std::array<float, 2> Reverb::process(float left, float right) {
    float input = (left + right) * 0.015f;
    std::array<float, 2> out{0, 0};
    for (size_t side = 0; side < 2; ++side) {
        float sum = 0;
        for (size_t i = 0; i < 8; ++i) {
            Comb& c = combs_[side * 8 + i];
            float y = c.buf[c.pos];
            // This low-pass sits inside the loop, so highs lose more on every round trip.
            c.store = y * (1.0f - damp_) + c.store * damp_;
            c.buf[c.pos] = input + c.store * feedback_;
            if (++c.pos == c.buf.size()) c.pos = 0;
            sum += y;
        }
        for (size_t i = 0; i < 4; ++i) {
            Allpass& a = allpasses_[side * 4 + i];
            float b = a.buf[a.pos];
            a.buf[a.pos] = sum + b * 0.5f;
            sum = b - sum;
            if (++a.pos == a.buf.size()) a.pos = 0;
        }
        out[side] = sum;
    }
    return out;
}

void add_reverb(std::vector<float>& mono, float room, float damp, float wet) {
    Reverb r(room, damp);
    for (float& s : mono) {
        // The buffer is not lengthened, so any tail past its end is cut.
        auto w = r.process(s, s);
        s += wet * 0.5f * (w[0] + w[1]);
    }
}
