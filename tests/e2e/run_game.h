#pragma once
// Runs the built game executable and reads what it leaves behind (dumps, the store).
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace e2e {

struct Run {
    int exit_code = -1;
    std::string output;  // standard output and error together
};

// Runs a shell command line.
Run run_command(const std::string& command);
// Runs `rubble <args>` with the shell; arguments are passed as given (quote paths yourself).
Run run_game(const std::string& args);
// As run_game, started in `dir` (relative paths in scripts land there).
Run run_game_in(const std::filesystem::path& dir, const std::string& args);
// Parses a JSON file; fails the current test when it cannot.
nlohmann::json read_json(const std::filesystem::path& file);
// Writes a text file (scripts, remote configuration).
void write_file(const std::filesystem::path& file, const std::string& text);

}  // namespace e2e
