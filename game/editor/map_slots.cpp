/*
 * Loads and saves a slot's map as text in the store, leaving the format to map_text. A slot number
 * becomes two keys; read_slot uses only the block list, while write_slot replaces both.
 */
#include "game/editor/map_slots.h"

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/services/store.h"

namespace game {

namespace {
bool valid_slot(int slot) { return slot >= kScratchSlot && slot < kSlotCount; }
}  // namespace

std::string map_key(int slot) { return "Map" + std::to_string(slot); }
std::string mat_key(int slot) { return "Mat" + std::to_string(slot); }

int step_slot(int slot, bool nxt) {
    RUBBLE_ASSERT(slot >= 0 && slot < kSlotCount, "only numbered slots are stepped through");
    // Adding kSlotCount - 1 steps back without a negative remainder: slot 0 gives 29 % 30 = 29,
    // and forward from 29 gives 30 % 30 = 0.
    return nxt ? (slot + 1) % kSlotCount : (slot + kSlotCount - 1) % kSlotCount;
}

MapText read_slot(const eng::Store& store, int slot, int type_count, int material_count) {
    RUBBLE_ASSERT(valid_slot(slot), "slots are -1 (scratch) to 29");
    const std::string key = map_key(slot);
    MapText map = read_map(store.GetString(key), type_count, material_count);
    // Materials out of range are reset to 0 by read_map without being counted, so they raise no
    // warning.
    if (map.skipped > 0)
        eng::log_warning("saved map " + eng::quoted(key) + ": " + std::to_string(map.skipped) +
                         (map.skipped == 1 ? " damaged block skipped" : " damaged blocks skipped") +
                         ", " + std::to_string(map.blocks.size()) + " loaded");
    return map;
}

void write_slot(eng::Store& store, int slot, const std::vector<BlockRecord>& blocks,
                const std::vector<int>& materials) {
    RUBBLE_ASSERT(valid_slot(slot), "slots are -1 (scratch) to 29");
    eng::StoreGroup group(store);  // both keys in one commit
    store.SetString(map_key(slot), write_map(blocks));
    store.SetString(mat_key(slot), write_materials(materials));
}

}  // namespace game
