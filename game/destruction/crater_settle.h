#pragma once
// Loose earth around a crater: walls a blast dug steeper than earth stands slide down into the
// hollow, and the earth a hollow throws out lands in a round lip around it.
#include <vector>

namespace game {

// A square-ish window of a terrain's normalized heights, row-major with rows along z.
struct CraterWindow {
    int x0 = 0, z0 = 0;       // grid sample of the window's corner
    int w = 0, h = 0;         // samples along x and z
    std::vector<float> now;   // heights as they are
    std::vector<float> start; // heights the level started with (the ground's own slopes)

    float& at(int x, int z) { return now[static_cast<size_t>((z - z0) * w + (x - x0))]; }
};

// Lets every wall the blast made steeper than `max_rise` (normalized height per sample of
// distance) slide down, moving earth, never making or losing any. Slopes the ground had at the
// start stay as they were. Returns the distance in samples from (cx, cz) of the farthest sample
// that moved; -1 when nothing did.
float settle_crater(CraterWindow& win, int cx, int cz, float max_rise);

// Spreads `volume` (normalized height times samples) over a ring of samples around (cx, cz)
// about `radius` samples out: a round, low lip.
void throw_lip(CraterWindow& win, int cx, int cz, float radius, float volume);

}  // namespace game
