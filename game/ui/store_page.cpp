/*
 * Takes page addresses from the build's JSON settings, checks their form and hands them to the
 * engine's URL opener. A rejected address becomes an empty string, which open_build_page reports
 * as a warning and false.
 */
#include "game/ui/store_page.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/json_asset.h"
#include "engine/services/url_opener.h"

namespace game {

std::string build_page_address(const nlohmann::json& build, const std::string& key) {
    // The order matters: a const JSON value must not be indexed by a missing key, and get would
    // throw on a value that is not a string.
    if (!build.is_object() || !build.contains(key) || !build[key].is_string()) return {};
    const std::string page = build[key].get<std::string>();
    // A page is opened in the player's browser: nothing but a secure web address qualifies.
    const std::string scheme = "https://";
    // The size test turns away a bare scheme with nothing after it; the comparison is
    // case-sensitive, so a scheme in capitals fails too.
    if (page.size() <= scheme.size() || page.compare(0, scheme.size(), scheme) != 0) return {};
    // Spaces, control characters and DEL reject the whole address. The cast keeps bytes from 0x80
    // up from counting as negative, and so as below a space, where char is signed.
    for (const char c : page)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return {};
    return page;
}

std::string store_page_address(const nlohmann::json& build) { return build_page_address(build, "storePage"); }

void open_store_page(const std::string& address) {
    // The opener checks the address again and hands it to the system as one argument.
    if (!eng::engine().url_opener().open(address)) eng::log_warning("The store page could not be opened");
}

bool open_build_page(const std::string& key) {
    std::string page;
    try {
        page = build_page_address(eng::read_json_asset("build.json"), key);
    } catch (const std::exception& e) {
        eng::log_warning("The address of the page " + eng::quoted(key) + " could not be read: " + e.what());
        return false;
    }
    if (page.empty()) {
        eng::log_warning("The build names no https address for the page " + eng::quoted(key));
        return false;
    }
    if (!eng::engine().url_opener().open(page)) {
        eng::log_warning("The page " + eng::quoted(key) + " could not be opened");
        return false;
    }
    return true;
}

}  // namespace game
