#include "game/destruction/crater_settle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

namespace {

struct Step {
    int dx, dz;
    float length;
};

// The eight neighbours and the eight a knight's move away: with the longer steps the slopes
// spread in sixteen directions, so a hollow settles round rather than as a square or octagon.
constexpr float kDiag = 1.41421356f, kKnight = 2.23606798f;
constexpr std::array<Step, 16> kSteps{{{1, 0, 1},       {-1, 0, 1},      {0, 1, 1},       {0, -1, 1},
                                       {1, 1, kDiag},   {1, -1, kDiag},  {-1, 1, kDiag},  {-1, -1, kDiag},
                                       {2, 1, kKnight}, {2, -1, kKnight}, {-2, 1, kKnight}, {-2, -1, kKnight},
                                       {1, 2, kKnight}, {1, -2, kKnight}, {-1, 2, kKnight}, {-1, -2, kKnight}}};

// The farthest a step reaches along either axis.
constexpr int kReach = 2;
// Sweeps per call: a crater's later steps carry on where one call stops.
constexpr int kMaxSweeps = 96;
// Share of its steepest excess a sample gives up in one sweep.
constexpr float kGive = 1.f / 12;
// Excess heights below this (a millimetre on a level) are left alone.
constexpr float kLeave = 1e-5f;

}  // namespace

float settle_crater(CraterWindow& win, int cx, int cz, float max_rise) {
    const int w = win.w, h = win.h;
    if (w <= 0 || h <= 0 || !(max_rise > 0)) return -1;
    const std::vector<float> before = win.now;
    std::vector<float> change(win.now.size());
    std::array<float, kSteps.size()> excess{};
    // Only the part of the window where earth moved in the last sweep, and as far around it as a
    // step reaches, can slide in the next.
    int ax = 0, az = 0, bx = w - 1, bz = h - 1;
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        // Every slide of a sweep is worked out from the same heights, so no direction is favoured.
        std::fill(change.begin(), change.end(), 0.f);
        bool any = false;
        int nax = w, naz = h, nbx = -1, nbz = -1;
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) {
                const size_t p = static_cast<size_t>(z * w + x);
                float most = 0, total = 0;
                for (size_t k = 0; k < kSteps.size(); ++k) {
                    excess[k] = 0;
                    const int nx = x + kSteps[k].dx, nz = z + kSteps[k].dz;
                    if (nx < 0 || nz < 0 || nx >= w || nz >= h) continue;
                    const size_t q = static_cast<size_t>(nz * w + nx);
                    const float allowed = std::max(max_rise * kSteps[k].length, win.start[p] - win.start[q]);
                    const float e = win.now[p] - win.now[q] - allowed;
                    if (e <= kLeave) continue;
                    excess[k] = e;
                    most = std::max(most, e);
                    total += e;
                }
                if (total <= 0) continue;
                any = true;
                nax = std::min(nax, x);
                naz = std::min(naz, z);
                nbx = std::max(nbx, x);
                nbz = std::max(nbz, z);
                // A share of the steepest excess leaves, split by how far each lower neighbour is
                // over; the share is small enough that a pit fed from every side is not overfilled.
                const float moved = most * kGive;
                change[p] -= moved;
                for (size_t k = 0; k < kSteps.size(); ++k)
                    if (excess[k] > 0)
                        change[static_cast<size_t>((z + kSteps[k].dz) * w + x + kSteps[k].dx)] +=
                            moved * excess[k] / total;
            }
        if (!any) break;
        for (size_t i = 0; i < change.size(); ++i) win.now[i] += change[i];
        ax = std::max(0, nax - 2 * kReach);
        az = std::max(0, naz - 2 * kReach);
        bx = std::min(w - 1, nbx + 2 * kReach);
        bz = std::min(h - 1, nbz + 2 * kReach);
    }
    float farthest = -1;
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(z * w + x);
            if (std::fabs(win.now[i] - before[i]) <= kLeave) continue;
            const float dx = static_cast<float>(win.x0 + x - cx), dz = static_cast<float>(win.z0 + z - cz);
            farthest = std::max(farthest, std::sqrt(dx * dx + dz * dz));
        }
    return farthest;
}

void throw_lip(CraterWindow& win, int cx, int cz, float radius, float volume) {
    // A ring two samples wide, highest one sample beyond `radius`.
    const float crest = radius + 1;
    std::vector<float> weight(win.now.size(), 0.f);
    float total = 0;
    for (int z = 0; z < win.h; ++z)
        for (int x = 0; x < win.w; ++x) {
            const float dx = static_cast<float>(win.x0 + x - cx), dz = static_cast<float>(win.z0 + z - cz);
            const float wgt = 1 - std::fabs(std::sqrt(dx * dx + dz * dz) - crest);
            if (wgt <= 0) continue;
            weight[static_cast<size_t>(z * win.w + x)] = wgt;
            total += wgt;
        }
    if (total <= 0) return;
    for (size_t i = 0; i < weight.size(); ++i)
        if (weight[i] > 0) win.now[i] = std::clamp(win.now[i] + volume * weight[i] / total, 0.f, 1.f);
}

}  // namespace game
