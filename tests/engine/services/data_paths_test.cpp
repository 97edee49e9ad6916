/*
 * Points HOME and the XDG variables at chosen values and checks which folders and store file the
 * engine derives from them. The path functions are called again after each change within one
 * process, so the expectations hold only if the environment is looked at on every call. Each
 * override is a scoped object that puts the old value back, which keeps one case or test from
 * leaking into the next.
 */
#include "engine/services/data_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "tests/engine/services/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets (or unsets, for nullopt) one variable for the life of the object.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvOverride() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    // Empty means the variable was not set at all, which the destructor restores by unsetting it;
    // that is not the same as set to "".
    std::optional<std::string> old_;
};

TEST(DataPaths, FollowTheXdgVariables) {
    test::TempFolder home;
    struct Case {
        std::optional<std::string> xdg_data_home;
        fs::path expected_dir;
    };
    const std::vector<Case> cases = {
        {"/srv/data", "/srv/data/rubble"},
        {std::nullopt, home.path() / ".local/share/rubble"},
        {"", home.path() / ".local/share/rubble"},
        // Relative values are ignored, as the XDG rules say.
        {"relative/dir", home.path() / ".local/share/rubble"},
    };
    EnvOverride home_env("HOME", home.path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg_data_home.value_or("(unset)"));
        EnvOverride data_env("XDG_DATA_HOME", c.xdg_data_home);
        EXPECT_EQ(eng::user_data_dir(), c.expected_dir);
        EXPECT_EQ(eng::default_store_path(), c.expected_dir / "store.db");
    }
}

TEST(DataPaths, PicturesFallBackToTheDataFolder) {
    test::TempFolder home;
    EnvOverride home_env("HOME", home.path().string());
    EnvOverride data_env("XDG_DATA_HOME", std::nullopt);
    {
        EnvOverride pictures_env("XDG_PICTURES_DIR", "/srv/pictures");
        EXPECT_EQ(eng::user_pictures_dir(), fs::path("/srv/pictures"));
    }
    EnvOverride pictures_env("XDG_PICTURES_DIR", std::nullopt);
    // The home has no Pictures folder yet, so the data folder serves; creating one below changes
    // the very next answer.
    EXPECT_EQ(eng::user_pictures_dir(), home.path() / ".local/share/rubble/screenshots");
    fs::create_directory(home.path() / "Pictures");
    EXPECT_EQ(eng::user_pictures_dir(), home.path() / "Pictures");
}

}  // namespace
