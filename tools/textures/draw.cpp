/*
 * Paints strokes into a Field as chains of overlapping soft discs. The crack walker moves one
 * pixel at a time along a wandering heading, stamps a disc at each step and calls itself for side
 * branches until the branch depth runs out. Stamping keeps the maximum, so crossings don't add up.
 */
#include "draw.h"

#include <cmath>

void stamp(Field& f, float x, float y, float radius, float value) {
    int x0 = int(std::floor(x - radius - 1)), x1 = int(std::ceil(x + radius + 1));
    int y0 = int(std::floor(y - radius - 1)), y1 = int(std::ceil(y + radius + 1));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            float d = std::hypot(float(px) + 0.5f - x, float(py) + 0.5f - y);
            float cover = clamp01(radius - d + 0.5f);
            if (cover <= 0) continue;
            float& cell = f.at(px, py);
            cell = std::max(cell, value * cover);
        }
    }
}

void draw_crack(Field& f, Rng& rng, float x, float y, float angle, float length, float width, int branches) {
    float heading = angle;
    int steps = int(length);
    for (int i = 0; i < steps; ++i) {
        float t = float(i) / float(steps);
        // Cracks run mostly straight with sudden small kinks, like stone breaking along grain.
        heading += rng.range(-0.07f, 0.07f);
        if (rng.chance(0.03f)) heading += rng.range(-0.6f, 0.6f);
        x += std::cos(heading);
        y += std::sin(heading);
        float w = width * (1.0f - 0.8f * t);
        // The smallest radius keeps thin tips unbroken: even a pixel centre 0.71 away still gets a
        // cover of 0.14.
        stamp(f, x, y, std::max(0.35f, w * 0.5f), 1.0f - 0.5f * t);
        if (branches > 0 && rng.chance(0.006f)) {
            float side = rng.chance(0.5f) ? 1.0f : -1.0f;
            draw_crack(f, rng, x, y, heading + side * rng.range(0.4f, 1.1f), length * (1.0f - t) * 0.5f, w * 0.7f,
                       branches - 1);
        }
    }
}
