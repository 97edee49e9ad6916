// Every asset tool stops with a message and a non-zero status when it is called wrongly or
// cannot write where it is told to, instead of half-writing assets or failing silently.
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int exit_code = -1;
    std::string output;   // standard output and error together
};

// Single quotes for the shell, so a path with spaces or quotes stays one argument.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Result run(const std::string& exe, const std::vector<std::string>& args) {
    std::string cmd = quoted(exe);
    for (const auto& a : args) cmd += " " + quoted(a);
    cmd += " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct Case {
    const char* name;
    std::vector<std::string> (*args)(const fs::path& scratch);
    int exit_code;
    const char* message;
};

const Case kCases[] = {
    {"unknown_argument", [](const fs::path&) { return std::vector<std::string>{"--bogus"}; }, 2,
     "unknown or incomplete argument '--bogus'"},
    {"out_without_folder", [](const fs::path&) { return std::vector<std::string>{"--out"}; }, 2,
     "unknown or incomplete argument '--out'"},
    {"no_out", [](const fs::path&) { return std::vector<std::string>{}; }, 2, "missing --out DIR"},
    {"out_below_a_file",
     [](const fs::path& scratch) { return std::vector<std::string>{"--out", (scratch / "file" / "gen").string()}; }, 1,
     "cannot create output folder"},
    // /proc exists but takes no new files, whoever runs the test.
    {"folder_refuses_files", [](const fs::path&) { return std::vector<std::string>{"--out", "/proc"}; }, 1,
     "cannot write into output folder"},
};

// Test names and failure messages show the case by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const char* const kTools[] = {RUBBLE_TEXTURES_EXE, RUBBLE_SOUNDS_EXE, RUBBLE_TERRAIN_EXE, RUBBLE_MAPS_EXE,
                              RUBBLE_PROPS_EXE};

// A tool by its file name, not by the address of its path.
void PrintTo(const std::tuple<const char*, Case>& p, std::ostream* os) {
    *os << fs::path(std::get<0>(p)).filename().string() << ", ";
    PrintTo(std::get<1>(p), os);
}

class ToolErrors : public ::testing::TestWithParam<std::tuple<const char*, Case>> {
protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() / ("rubble_tool_errors_" + std::to_string(::getpid()));
        fs::create_directories(scratch_);
        std::ofstream(scratch_ / "file") << "not a folder";
    }
    void TearDown() override { fs::remove_all(scratch_); }
    fs::path scratch_;
};

TEST_P(ToolErrors, StopsWithMessage) {
    const auto& [exe, c] = GetParam();
    Result r = run(exe, c.args(scratch_));
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
}

TEST(ToolHelp, Succeeds) {
    for (const char* exe : kTools) {
        Result r = run(exe, {"--help"});
        EXPECT_EQ(r.exit_code, 0) << exe;
        EXPECT_NE(r.output.find("--out DIR"), std::string::npos) << r.output;
    }
}

INSTANTIATE_TEST_SUITE_P(AllTools, ToolErrors, ::testing::Combine(::testing::ValuesIn(kTools), ::testing::ValuesIn(kCases)),
                         [](const auto& test) {
                             std::string tool = fs::path(std::get<0>(test.param)).filename().string();
                             std::string name = tool + "_" + std::get<1>(test.param).name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace
