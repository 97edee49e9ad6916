#include "game/ui/store_page.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/url_opener.h"

namespace game {

std::string store_page_address(const nlohmann::json& build) {
    if (!build.is_object() || !build.contains("storePage") || !build["storePage"].is_string()) return {};
    const std::string page = build["storePage"].get<std::string>();
    // A page is opened in the player's browser: nothing but a secure web address qualifies.
    const std::string scheme = "https://";
    if (page.size() <= scheme.size() || page.compare(0, scheme.size(), scheme) != 0) return {};
    for (const char c : page)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return {};
    return page;
}

void open_store_page(const std::string& address) {
    // The opener checks the address again and hands it to the system as one argument.
    if (!eng::engine().url_opener().open(address)) eng::log_warning("The store page could not be opened");
}

}  // namespace game
