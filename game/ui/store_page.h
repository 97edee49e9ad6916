#pragma once
// The game's page in the app store: its address comes from the build's settings only.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {

// The "storePage" address of a build settings document (assets/build.json); empty when it
// names none or names anything but an https address.
std::string store_page_address(const nlohmann::json& build);

// Opens `address` in the player's browser (headless runs only record it).
void open_store_page(const std::string& address);

}  // namespace game
