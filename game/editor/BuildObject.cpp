/*
 * Describes a block type's fields for loading, gathers its placement measures and rejects unusable
 * sizes as it is read.
 */
#include "game/editor/BuildObject.h"

#include <cmath>
#include <sstream>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"

namespace game {

void BuildObject::describe(eng::Describe<BuildObject>& d) {
    RUBBLE_FIELD(d, edit_template);
    RUBBLE_FIELD(d, game_template);
    RUBBLE_FIELD(d, offsetX);
    RUBBLE_FIELD(d, offsetZ);
    RUBBLE_FIELD(d, YnormalOffset);
    RUBBLE_FIELD(d, rotoffsetX);
    RUBBLE_FIELD(d, rotoffsetZ);
}

TypeMeasures BuildObject::measures() const {
    TypeMeasures m;
    m.offsetX = offsetX;
    m.offsetZ = offsetZ;
    m.YnormalOffset = YnormalOffset;
    m.rotoffsetX = rotoffsetX;
    m.rotoffsetZ = rotoffsetZ;
    // Read from the template at each call, so a change to its scale shows in the next result.
    m.height = edit_template ? edit_template->transform().local_scale().y : 1.f;
    m.extents = edit_template ? edit_template->transform().local_scale() : glm::vec3(1);
    return m;
}

void read_value(const nlohmann::json& j, BuildObject& v, eng::LoadContext& ctx) {
    // The generic record reader fills the fields first, since the checks below test the values it
    // leaves.
    eng::read_value<BuildObject>(j, v, ctx);
    const struct {
        const char* name;
        float value;
    } measures[] = {{"offsetX", v.offsetX}, {"offsetZ", v.offsetZ}, {"YnormalOffset", v.YnormalOffset}};
    // Zero, negative numbers, infinity and NaN all fail this test. The two rotoffset values are
    // not checked, as 0 is their normal default.
    for (const auto& m : measures)
        if (!(std::isfinite(m.value) && m.value > 0)) {
            std::ostringstream msg;
            msg << "block type " << m.name << " must be a positive number, not " << m.value;
            ctx.fail(msg.str());
        }
}

}  // namespace game
