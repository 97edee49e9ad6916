// The engine's folders form layers that point one way: a file includes only its own folder,
// the layers below it, and the few neighbours the design names. Reads every engine source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Backends (drawing, sound, UI drawing) are folders of their own above what they serve; the
// window implements the app's window interface, so it stands over the app.
const std::map<std::string, int> kLevel = {
    {"core", 0},      {"data", 1},
    {"physics", 2},   {"terrain", 2},   {"particles", 2}, {"render", 2}, {"audio", 2},
    {"input", 2},     {"ui", 2},        {"nav", 2},       {"services", 2},
    {"control", 3},   {"render/gl", 3}, {"audio/al", 3},  {"ui/imgui", 3},
    {"app", 4},       {"app/window", 5},
};

// Includes between folders of one level, each for a reason of its own.
const std::set<std::pair<std::string, std::string>> kNeighbours = {
    {"render", "terrain"},    // terrain is drawn from its own samples
    {"render", "particles"},  // particles are drawn from the simulation's arrays
    {"terrain", "physics"},   // the terrain collider is a Bullet heightfield
    {"nav", "physics"},       // the navmesh is built from colliders
    {"nav", "terrain"},       // and from the terrain
    {"ui", "input"},          // widgets read pointers and keys
    {"ui/imgui", "render/gl"},  // the UI draws into the GL renderer's frame
};

// "engine/render/gl/x.cpp" -> "render/gl"; backends first, then the top folder.
std::string folder_of(const std::string& path) {
    const std::string rest = path.substr(std::string("engine/").size());
    for (const auto& [name, level] : kLevel)
        if (name.find('/') != std::string::npos && rest.rfind(name + "/", 0) == 0) return name;
    return rest.substr(0, rest.find('/'));
}

struct Include {
    std::string file;
    int line = 0;
    std::string target;  // path inside the quotes
};

// Every quoted include of the engine's sources, with its place.
std::vector<Include> engine_includes(const fs::path& root) {
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(root / "engine")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        while (std::getline(in, text)) {
            ++n;
            const auto start = text.find("#include \"");
            if (start == std::string::npos || text.find_first_not_of(" \t") != start) continue;
            const auto open = start + 10;
            const auto close = text.find('"', open);
            if (close != std::string::npos) out.push_back({rel, n, text.substr(open, close - open)});
        }
    }
    return out;
}

// Why the include may not stand, or empty when it may.
std::string check(const Include& inc) {
    if (inc.target.rfind("game/", 0) == 0) return "the engine includes a game header";
    if (inc.target.rfind("engine/", 0) != 0) return {};
    const std::string from = folder_of(inc.file);
    const std::string to = folder_of(inc.target);
    if (from == to) return {};
    if (!kLevel.count(from)) return "folder " + from + " has no layer in this test";
    if (!kLevel.count(to)) return "folder " + to + " has no layer in this test";
    const int a = kLevel.at(from), b = kLevel.at(to);
    if (b < a || kNeighbours.count({from, to})) return {};
    return from + " (layer " + std::to_string(a) + ") includes " + to + " (layer " + std::to_string(b) + ")";
}

const fs::path kRoot = RUBBLE_SOURCE_DIR;

TEST(IncludeLayers, EveryEngineIncludePointsDownOrToANamedNeighbour) {
    const auto includes = engine_includes(kRoot);
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << kRoot;
    std::ostringstream bad;
    for (const Include& inc : includes)
        if (const std::string why = check(inc); !why.empty())
            bad << inc.file << ":" << inc.line << ": #include \"" << inc.target << "\": " << why << "\n";
    EXPECT_TRUE(bad.str().empty()) << bad.str();
}

TEST(IncludeLayers, CoreHeadersNameJsonOnlyThroughItsForwardHeader) {
    std::ostringstream bad;
    for (const auto& entry : fs::directory_iterator(kRoot / "engine/core")) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n)
            if (text.find("#include <nlohmann/json.hpp>") != std::string::npos)
                bad << entry.path().filename().string() << ":" << n << "\n";
    }
    EXPECT_TRUE(bad.str().empty()) << "core headers including the JSON library:\n" << bad.str();
}

TEST(IncludeLayers, UpwardIncludesAreCaught) {
    // The rules themselves, on made-up includes.
    struct Case {
        const char* file;
        const char* target;
        bool allowed;
    };
    const Case cases[] = {
        {"engine/core/object.h", "engine/data/type_registry.h", false},
        {"engine/data/scene_file.cpp", "engine/core/object.h", true},
        {"engine/physics/register_physics.cpp", "engine/app/dump.h", false},
        {"engine/render/camera.cpp", "engine/input/input.h", false},
        {"engine/render/terrain_renderer.cpp", "engine/terrain/terrain.h", true},
        {"engine/terrain/terrain.cpp", "engine/render/camera.h", false},
        {"engine/render/gl/gl_renderer.cpp", "engine/render/frame_plan.h", true},
        {"engine/render/frame_plan.h", "engine/render/gl/gl_renderer.h", false},
        {"engine/app/app.cpp", "engine/services/store.h", true},
        {"engine/app/app.cpp", "engine/app/window/sdl_window.h", false},
        {"engine/control/first_person_controller.cpp", "engine/physics/rigidbody.h", true},
        {"engine/input/input.cpp", "engine/control/animator.h", false},
        {"engine/nav/nav_world.cpp", "game/settings/scenesettings.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check({c.file, 1, c.target}).empty(), c.allowed) << c.file << " -> " << c.target;
}

}  // namespace
