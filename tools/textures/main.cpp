// rubble_textures: writes the game's material, ground, effect and interface textures as PNG
// into the folder given by --out. The build runs it; the result depends on nothing but the code.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "surfaces.h"

namespace fs = std::filesystem;

namespace {

struct Job {
    const char* name;
    Surface (*surface)();   // a material: written with its normal map
    Picture (*sprite)();    // or a plain picture
};

const Job kJobs[] = {
    {"brick", make_brick, nullptr},
    {"stone", make_stone, nullptr},
    {"concrete", make_concrete, nullptr},
    {"plaster", make_plaster, nullptr},
    {"wood_planks", make_wood_planks, nullptr},
    {"wood_beam", make_wood_beam, nullptr},
    {"glass", make_glass, nullptr},
    {"metal", make_metal, nullptr},
    {"grass", make_grass, nullptr},
    {"dirt", make_dirt, nullptr},
    {"sand", make_sand, nullptr},
    {"rock", make_rock, nullptr},
    {"broken_stone", make_broken_stone, nullptr},
    {"broken_wood", make_broken_wood, nullptr},
    {"smoke", nullptr, make_smoke},
    {"fire", nullptr, make_fire},
    {"spark", nullptr, make_spark},
    {"dust", nullptr, make_dust},
    {"crosshair", nullptr, make_crosshair},
    {"icon", nullptr, make_icon},
};

int usage(const std::string& why) {
    std::fprintf(stderr, "rubble_textures: %s\nusage: rubble_textures --out DIR\n", why.c_str());
    return 2;
}

// Builds one job's files; the message is empty on success.
std::string run(const Job& job, const fs::path& dir) {
    auto save = [&](const Picture& p, const std::string& file) -> std::string {
        fs::path path = dir / file;
        return write_png(path, p) ? std::string() : "cannot write " + path.string();
    };
    if (job.sprite) return save(job.sprite(), std::string(job.name) + ".png");
    Surface s = job.surface();
    std::string err = save(s.albedo, std::string(job.name) + ".png");
    if (err.empty()) err = save(normal_map(s), std::string(job.name) + "_n.png");
    return err;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::printf("usage: rubble_textures --out DIR\n");
            return 0;
        } else {
            return usage("unknown or incomplete argument '" + std::string(arg) + "'");
        }
    }
    if (out.empty()) return usage("missing --out DIR");
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec || !fs::is_directory(out)) {
        std::fprintf(stderr, "rubble_textures: cannot create output folder %s: %s\n", out.string().c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    // Find out now, not after all the work, whether the folder takes files.
    const fs::path probe = out / ".write_probe";
    if (!std::ofstream(probe)) {
        std::fprintf(stderr, "rubble_textures: cannot write into output folder %s\n", out.string().c_str());
        return 1;
    }
    fs::remove(probe, ec);

    // Jobs are independent, so they share the cores; each writes only its own files.
    constexpr size_t kCount = sizeof(kJobs) / sizeof(kJobs[0]);
    std::vector<std::string> errors(kCount);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next.fetch_add(1)) < kCount;) errors[i] = run(kJobs[i], out);
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();

    int status = 0;
    for (const auto& e : errors) {
        if (e.empty()) continue;
        std::fprintf(stderr, "rubble_textures: %s\n", e.c_str());
        status = 1;
    }
    return status;
}
