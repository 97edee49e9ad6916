#pragma once
// The layout every level terrain shares; the JSON sidecar tells the engine the same.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSamples = 513;            // W: the grid is W x W, 2^9 + 1
constexpr float kExtent = 500.0f;        // units along x and z; centred on the world origin
constexpr float kTall = 100.0f;          // units for a normalized height of 1
constexpr float kPlayHeight = 10.0f;     // units; where the buildings stand
constexpr float kPlayRadius = 60.0f;     // units; flat all the way out to here
constexpr float kBlendRadius = 105.0f;   // units; fully natural ground from here out

// Heights in world units, row z by row, x along each row, for a function of world (x, z).
template <class Ground>
std::vector<float> sample_ground(Ground ground) {
    std::vector<float> h(std::size_t(kSamples) * kSamples);
    const float step = kExtent / float(kSamples - 1);
    for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) {
            float x = -kExtent / 2 + float(i) * step, z = -kExtent / 2 + float(j) * step;
            h[std::size_t(j) * kSamples + std::size_t(i)] = ground(x, z);
        }
    }
    return h;
}

// Softens the ground with `passes` 3 x 3 box blurs: takes the noise's sharp creases off.
void smooth(std::vector<float>& heights, int passes);

// Flattens the play area to exactly kPlayHeight and blends it smoothly into the ground around.
void flatten_play_area(std::vector<float>& heights);

// World heights to 16-bit samples (0..65535 for 0..kTall).
std::vector<uint16_t> quantise(const std::vector<float>& heights);
