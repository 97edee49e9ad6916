#pragma once
// One block type of the editor: its edit and playable templates and the measures that place it.
#include <nlohmann/json_fwd.hpp>

#include "engine/core/handle.h"
#include "game/editor/placement_position.h"

namespace eng {
class Object;
class LoadContext;
template <class T>
class Describe;
}  // namespace eng

namespace game {

struct BuildObject {
    eng::Ref<eng::Object> edit_template;  // the static block placed in the editor; its y scale lifts it
    eng::Ref<eng::Object> game_template;  // the playable block a test play puts in its place; the ghost too
    float offsetX = 0.5f;                 // half the smart grid pitch along x; swapped with offsetZ while sideways
    float offsetZ = 0.5f;                 // half the smart grid pitch along z
    float YnormalOffset = 1;              // size unit: simple grid cell, lift along the normal, floors
    float rotoffsetX = 0;                 // extra x shift when turned onto its side or sideways
    float rotoffsetZ = 0;                 // extra z shift when sideways

    // The measures positioning reads; the height is the edit template's y scale (1 without one),
    // the extents its scale, unturned.
    TypeMeasures measures() const;

    static void describe(eng::Describe<BuildObject>& d);
};

// Scene files: as any record, but a pitch or size unit that is not a positive number stops the
// load, naming the file and the place (positioning divides by them).
void read_value(const nlohmann::json& j, BuildObject& v, eng::LoadContext& ctx);

}  // namespace game
