#pragma once
// The editor's saved maps in the key-value store: thirty numbered slots and the scratch slot
// that a test play writes, each a block list under "Map<n>" and a material list under "Mat<n>".
#include <string>
#include <vector>

#include "game/editor/map_text.h"

namespace eng {
class Store;
}

namespace game {

inline constexpr int kSlotCount = 30;    // numbered slots 0..29, shown as 1..30
inline constexpr int kScratchSlot = -1;  // the layout kept over a test play

// "Map" + slot ("Map-1" for the scratch slot).
std::string map_key(int slot);
// "Mat" + slot.
std::string mat_key(int slot);
// The slot one step forward (`nxt`) or back, wrapping over the numbered slots.
int step_slot(int slot, bool nxt);

// The blocks saved in `slot`; a slot never saved is an empty map. Damaged records are
// skipped (counted in the result) with a warning that names the key.
MapText read_slot(const eng::Store& store, int slot, int type_count, int material_count);
// Replaces both keys of `slot`: the block list and the recognised material indices.
void write_slot(eng::Store& store, int slot, const std::vector<BlockRecord>& blocks,
                const std::vector<int>& materials);

}  // namespace game
