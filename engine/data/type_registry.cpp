/*
 * Reads the keys of a JSON object into the matching described fields; fields without a key keep
 * their value.
 */
#include "engine/data/type_registry.h"

#include "engine/core/object.h"

namespace eng {

namespace detail {
void read_fields(const std::vector<const FieldInfo*>& fields, void* self, const Json& j, LoadContext& ctx,
                 const std::string& owner) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        const FieldInfo* f = nullptr;
        for (const FieldInfo* c : fields)
            if (c->name == it.key()) f = c;
        // Opened before the check below, so the error for an unknown key names that key too.
        PlaceScope scope(ctx, "field " + it.key());
        if (!f) ctx.fail("unknown field of " + owner);
        f->read(self, it.value(), ctx);
    }
}
}  // namespace detail

}  // namespace eng
