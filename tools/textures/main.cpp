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
#include "tools/common/output_folder.h"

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
    {"roof_tiles", make_roof_tiles, nullptr},
    {"metal", make_metal, nullptr},
    {"grass", make_grass, nullptr},
    {"dirt", make_dirt, nullptr},
    {"sand", make_sand, nullptr},
    {"rock", make_rock, nullptr},
    {"broken_stone", make_broken_stone, nullptr},
    {"broken_wood", make_broken_wood, nullptr},
    {"bark", make_bark, nullptr},
    {"leaves", make_leaves, nullptr},
    {"smoke", nullptr, make_smoke},
    {"fire", nullptr, make_fire},
    {"fire_sheet", nullptr, make_fire_sheet},
    {"spark", nullptr, make_spark},
    {"chip", nullptr, make_chip},
    {"splinter", nullptr, make_splinter},
    {"shard", nullptr, make_shard},
    {"dust", nullptr, make_dust},
    {"crosshair", nullptr, make_crosshair},
    {"icon", nullptr, make_icon},
};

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
    if (const int code = parse_output_folder("rubble_textures", argc, argv, out); code >= 0) return code;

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
