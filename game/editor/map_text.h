#pragma once
// The text a saved map is kept as: one record "type/mat/x/y/z/qx/qy/qz/qw|" per block, the
// position in tenths and the rotation in hundredths. Plain code on glm values only, so the
// fuzzer and the tests reach it without an engine.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

// One block of a saved map.
struct BlockRecord {
    int type = 0;                               // index into the editor's block types
    int mat = 0;                                // index into the editor's materials
    glm::vec3 position{0};                      // world position
    glm::quat rotation{1, 0, 0, 0};             // world rotation, not necessarily of unit length

    friend bool operator==(const BlockRecord&, const BlockRecord&) = default;
};

// What the reader made of a block list.
struct MapText {
    std::vector<BlockRecord> blocks;  // the records that could be placed, in order
    int skipped = 0;                  // records dropped: too few fields or an unknown type
};

// `value` × `scale`, multiplied in single precision, rounded half to even and saturated to a
// 32-bit integer; not a number gives 0.
int scaled_field(float value, float scale);

// One record with its terminator, e.g. "2/5/12/105/-38/0/0/0/100|".
std::string write_record(const BlockRecord& block);
// The block list of a map: the records one after another; "" for no blocks.
std::string write_map(const std::vector<BlockRecord>& blocks);
// The material list kept beside a map: each index followed by "/".
std::string write_materials(const std::vector<int>& materials);

// Reads a block list for `type_count` block types and `material_count` materials. Text after
// the last "|" is ignored. A record with fewer than nine fields or a type outside the types is
// skipped; a material outside the materials becomes 0; a field that is not a whole 32-bit
// number (blanks around it allowed) counts as 0; a rotation component beyond ±1 is held to it,
// and a zero rotation becomes the identity.
MapText read_map(std::string_view text, int type_count, int material_count);

}  // namespace game
