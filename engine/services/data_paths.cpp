#include "engine/services/data_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace eng {
namespace {

namespace fs = std::filesystem;

// The XDG rules ignore unset, empty and relative values.
fs::path absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    fs::path p(value);
    return p.is_absolute() ? p : fs::path{};
}

fs::path home_dir() {
    if (fs::path home = absolute_env("HOME"); !home.empty()) return home;
    // Services and some test runners start without HOME; the password entry still knows it.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return fs::current_path();
}

}  // namespace

fs::path user_data_dir() {
    fs::path base = absolute_env("XDG_DATA_HOME");
    if (base.empty()) base = home_dir() / ".local" / "share";
    return base / "rubble";
}

fs::path default_store_path() { return user_data_dir() / "store.db"; }

fs::path user_pictures_dir() {
    if (fs::path pictures = absolute_env("XDG_PICTURES_DIR"); !pictures.empty()) return pictures;
    std::error_code ec;
    fs::path home_pictures = home_dir() / "Pictures";
    if (fs::is_directory(home_pictures, ec)) return home_pictures;
    return user_data_dir() / "screenshots";
}

}  // namespace eng
