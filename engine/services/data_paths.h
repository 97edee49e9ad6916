#pragma once
// Where the player's own files live (XDG base directories).
#include <filesystem>

namespace eng {

// The game's folder for player data: $XDG_DATA_HOME/rubble, else ~/.local/share/rubble.
std::filesystem::path user_data_dir();

// The key-value store file used when no --store is given: user_data_dir()/store.db.
std::filesystem::path default_store_path();

// Folder for screenshots: $XDG_PICTURES_DIR, else ~/Pictures if it exists,
// else user_data_dir()/screenshots. Not created here.
std::filesystem::path user_pictures_dir();

}  // namespace eng
