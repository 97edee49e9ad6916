#pragma once
// HUD switches kept in the store as keys that are present (value "") or absent.

namespace game {

// Sets the key `key` to "" when `present`, else deletes it.
void set_store_flag(const char* key, bool present);

}  // namespace game
