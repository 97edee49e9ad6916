#pragma once
// Whole parts that several maps share: a house of storeys, a hollow square tower, a round tower.
#include "tools/maps/builder.h"

struct HouseShape {
    int width;      // metres along x, even
    int depth;      // metres along z: 4, 8, 12...; inner walls every 4 m carry the floors
    int storeys;    // 3 m of wall and a floor each
    bool gabled;    // a stepped roof; otherwise a flat roof behind battlements
};

// A house with its lowest corner at (x, y, z): a door in the front (z = 0) wall, windows all
// round, inner walls with doorways under the floors. Returns the height of its top.
double house(Builder& b, double x, double y, double z, const HouseShape& shape);

// Battlements round the edge of a flat roof over [x, x + width] x [z, z + depth].
void battlemented_roof(Builder& b, double x, double y, double z, int width, int depth);

// A hollow square tower of stone `side` metres wide and `height` high with windows every three
// metres, battlements on top and, if `door`, an arched doorway in its front (z = 0) side.
// Windows begin at row `first_window` or later.
void square_tower(Builder& b, double x, double y, double z, int side, int height, bool door, int first_window = 3);

// A round tower of cubes around (cx, cz), `radius` metres, with arrow-slit windows and battlements.
void round_tower(Builder& b, double cx, double y, double cz, double radius, int height);
