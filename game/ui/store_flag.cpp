/*
 * Readers such as StatBar test these flags with HasKey, so the stored value itself carries no
 * information.
 */
#include "game/ui/store_flag.h"

#include "engine/core/engine.h"
#include "engine/services/store.h"

namespace game {

void set_store_flag(const char* key, bool present) {
    eng::Store& st = eng::engine().store();
    if (present) st.SetString(key, "");
    else if (st.HasKey(key)) st.DeleteKey(key);
}

}  // namespace game
