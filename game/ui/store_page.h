#pragma once
// The game's pages on the web (its app store page, its privacy pages): their addresses come from
// the build's settings only.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {

// The address under `key` of a build settings document (assets/build.json); empty when it names
// none or names anything but an https address.
std::string build_page_address(const nlohmann::json& build, const std::string& key);
// The "storePage" address, as above.
std::string store_page_address(const nlohmann::json& build);

// Opens `address` in the player's browser (headless runs only record it).
void open_store_page(const std::string& address);

// Opens the page `key` of assets/build.json; false, with a warning, when the file cannot be read
// or names no https address there.
bool open_build_page(const std::string& key);

}  // namespace game
