#pragma once
// The level terrain's memory and shovel: keeps the heights the level started with and the
// heights of the game in progress, swaps between them, and digs crater steps for explosions.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Terrain;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class TerrainController final : public eng::Component {
public:
    TerrainController() = default;
    // A copy takes its own start heights when it is created.
    TerrainController(const TerrainController& other);

    void Awake() override;
    void OnApplicationQuit() override;

    // Sets the played heights aside and shows the start heights (the map viewer opens).
    void StartHeights();
    // Brings back the played heights last set aside; nothing before the first StartHeights.
    void LastHeights();
    // One crater step at world (Xpos, Zpos): `strength` sets depth and sign, `radius` the patch
    // side in samples, `BlackH` a normalized height above which nothing is dug (negative: none).
    // Walls a patch digs steeper than blasted earth holds slide in, so the hollow widens round.
    void Modify(float Xpos, float Zpos, float strength, int radius, float BlackH);

    // Read-only views for tests and dumps.
    bool has_start_heights() const { return !stHeights.empty(); }
    bool has_game_heights() const { return !gameHeights.empty(); }
    // The centre sample Modify works on for a world point (may lie off the grid).
    void centre_sample(float Xpos, float Zpos, int& px, int& pz) const;

    static void describe(eng::Describe<TerrainController>& d);

private:
    // The whole grid now, and a whole grid written back (refused when the grid changed size).
    std::vector<float> read_all() const;
    void write_all(const std::vector<float>& heights);

    // The Terrain holds its own heightmap data, so it stands for both the terrain and its data.
    eng::Ref<eng::Terrain> ter;
    std::vector<float> stHeights;    // the whole grid as the level started; empty: not taken
    std::vector<float> gameHeights;  // the whole grid when the start heights were last restored
    int samples_ = 0;                // W of the grid the saved heights belong to
    double offX = 0;                 // sample offset of the terrain's origin along x
    double offZ = 0;                 // sample offset along z
};

}  // namespace game
