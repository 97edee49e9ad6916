/*
 * Turns command lines into a captured result for the end-to-end tests. Both game runners only
 * build a shell command and pass it to one function that collects output and exit code. JSON
 * trouble is recorded as a test failure and yields a null value.
 */
#include "tests/e2e/run_game.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace e2e {

Run run_command(const std::string& command) {
    Run r;
    const std::string cmd = command + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    // The exit code is still -1 here, so callers see a failure.
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    const int status = pclose(p);
    // A process killed by a signal has no exit code and reports -1.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Run run_game(const std::string& args) { return run_command(std::string("\"") + RUBBLE_EXE + "\" " + args); }

Run run_game_in(const std::filesystem::path& dir, const std::string& args) {
    return run_command("cd \"" + dir.string() + "\" && \"" + RUBBLE_EXE + "\" " + args);
}

nlohmann::json read_json(const std::filesystem::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in.good()) << "missing " << file;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return nlohmann::json::parse(ss.str());
    } catch (const std::exception& e) {
        ADD_FAILURE() << file << ": " << e.what();
        return {};
    }
}

void write_file(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

}  // namespace e2e
