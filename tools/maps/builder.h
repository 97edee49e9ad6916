#pragma once
// Places blocks in metres and builds the parts buildings share: walls drawn as elevations,
// floors of planks on beams, stepped roofs.
#include <string>
#include <vector>

#include "tools/maps/block.h"

// A wall runs along x or along z; its thickness goes along the other axis.
enum class Along { X, Z };

// An opening in an elevation, in half-metre columns and one-metre rows from the bottom.
// Glass fills it with panes; otherwise it is a doorway or an arch whose top closes by steps
// of half a metre on each side, row by row.
struct Opening {
    int at;       // first column
    int width;    // columns (even for glass: a pane is 1 m)
    int bottom;   // first row
    int height;   // rows left fully open before the steps begin
    bool glass;
};

class Builder {
public:
    // Lowest corners in metres; each call places one block.
    void cube(double x, double y, double z);
    void half(double x, double y, double z);
    // A half block on its side: thin along the wall it belongs to.
    void standing_half(double x, double y, double z, Along along);
    void plank(double x, double y, double z, Along along);
    void beam(double x, double y, double z, Along along);
    // A pane standing in a wall: 1 m along it, 0.1 m thick across.
    void pane(double x, double y, double z, Along along);

    // A wall `rows` (listed top row first, one character per half metre: '#' stone, 'w' glass,
    // anything else open) starting at (x, y, z), one metre thick, rows one metre high. Runs of
    // stone are laid in cubes, with half blocks standing at an end where a cube would overhang
    // the row below too far to rest on it.
    void wall(Along along, double x, double y, double z, const std::vector<std::string>& rows);

    // A floor over [x, x + width] x [z, z + depth] whose beams run along z every metre, with
    // planks along x on top: 0.7 m thick. Width and depth are whole even metres.
    double floor(double x, double y, double z, int width, int depth);
    // A hipped roof of half-block courses over [x, x + width] x [z, z + depth], each course a
    // metre in from the one below.
    void stepped_roof(double x, double y, double z, int width, int depth);

    const std::vector<Block>& blocks() const { return blocks_; }
    size_t size() const { return blocks_.size(); }
    // Moves every block so the map's footprint is centred on its origin.
    void centre();

private:
    void add(Kind kind, Turn turn, double x, double y, double z);
    std::vector<Block> blocks_;
};

// Rows of a wall `columns` half metres long and `height` metres high with these openings, top
// row first, ready for Builder::wall.
std::vector<std::string> elevation(int columns, int height, const std::vector<Opening>& openings);
// A top row of merlons one metre wide with one-metre gaps between them.
std::string battlements(int columns);
