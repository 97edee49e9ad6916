/*
 * Builds two level terrains as grids of world heights. Each maker samples a formula of layered
 * noise at every grid point, blurs the result twice, then levels the middle. The levelling comes
 * last because a blur after it would mix natural ground into the rim of the flat area.
 */
#include "grounds.h"

#include <algorithm>
#include <cmath>

#include "layout.h"
#include "noise.h"

namespace {

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

std::vector<float> make_green_hills() {
    auto h = sample_ground([](float x, float z) {
        float r = std::hypot(x, z);
        float rolling = 2.8f * fbm(x / 75, z / 75, 3, 11) + 0.4f * fbm(x / 22, z / 22, 2, 12);
        // Noise shifts the radius before the ramp, so the hills begin along an uneven line instead
        // of a perfect circle.
        float ring = smoothstep(95.0f, 235.0f, r + 30.0f * fbm(x / 90, z / 90, 2, 13));
        float hills = ring * (10.0f + 26.0f * (0.5f + 0.5f * fbm(x / 100, z / 100, 3, 14)));
        return kPlayHeight + rolling + hills;
    });
    smooth(h, 2);
    flatten_play_area(h);
    return h;
}

std::vector<float> make_dry_valley() {
    auto h = sample_ground([](float x, float z) {
        // The valley floor winds a little; a ridge line runs along each side of it, its crest
        // rising and falling, with spurs and gullies running down into the valley.
        float across = std::fabs(z + 18.0f * fbm(x / 110, 0.37f, 2, 21));
        // Each side reads its own row of the crest noise, so the two ridges differ.
        float side = z < 0 ? 0.0f : 5.0f;
        float rise = smoothstep(72.0f, 205.0f, across);
        float crest = 26.0f + 16.0f * fbm(x / 120, side, 3, 22);
        float spurs = 9.0f * ridged(x / 45, z / 70, 3, 23) - 4.0f;
        float ends = smoothstep(150.0f, 250.0f, std::fabs(x)) * 9.0f * (0.6f + 0.4f * fbm(x / 50, z / 50, 3, 24));
        float floor = 1.8f * fbm(x / 55, z / 55, 4, 26) + 0.5f * fbm(x / 15, z / 15, 2, 27);
        // Spurs are scaled by rise twice: at rise 0.5 the crest counts half but spurs only a
        // quarter, so they die out towards the floor.
        return kPlayHeight - 0.5f + floor + rise * (crest + spurs * rise) + ends;
    });
    smooth(h, 2);
    flatten_play_area(h);
    return h;
}
