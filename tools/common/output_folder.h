#pragma once
// The command line every asset tool takes (--out DIR), and the checks on that folder made
// before any work, so that a bad folder fails at once with a message.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// Reads --out DIR into `out` and makes sure the folder exists and takes files.
// Returns -1 to go on, otherwise the exit code (0 after --help).
inline int parse_output_folder(const char* tool, int argc, char** argv, std::filesystem::path& out) {
    namespace fs = std::filesystem;
    auto usage = [tool](const std::string& why) {
        std::fprintf(stderr, "%s: %s\nusage: %s --out DIR\n", tool, why.c_str(), tool);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::printf("usage: %s --out DIR\n", tool);
            return 0;
        } else {
            return usage("unknown or incomplete argument '" + std::string(arg) + "'");
        }
    }
    if (out.empty()) return usage("missing --out DIR");
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec || !fs::is_directory(out)) {
        std::fprintf(stderr, "%s: cannot create output folder %s: %s\n", tool, out.string().c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    const fs::path probe = out / ".write_probe";
    if (!std::ofstream(probe)) {
        std::fprintf(stderr, "%s: cannot write into output folder %s\n", tool, out.string().c_str());
        return 1;
    }
    fs::remove(probe, ec);
    return -1;
}
