// rubble_sounds: writes the game's sound effects and music as WAV into the folder given by
// --out. The build runs it; the result depends on nothing but the code.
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

#include "effects.h"
#include "tools/common/output_folder.h"

namespace fs = std::filesystem;

namespace {

struct Job {
    const char* name;
    Audio (*make)();
};

// The music first: it takes longest, so it starts while the rest are made.
const Job kJobs[] = {
    {"music_loop", make_music_loop},
    {"explosion_small", make_explosion_small},
    {"explosion_large", make_explosion_large},
    {"rocket_launch", make_rocket_launch},
    {"rocket_flight", make_rocket_flight},
    {"grenade_shot", make_grenade_shot},
    {"impact_stone", make_impact_stone},
    {"impact_wood", make_impact_wood},
    {"impact_glass", make_impact_glass},
    {"knock_stone", make_knock_stone},
    {"knock_wood", make_knock_wood},
    {"tink_glass", make_tink_glass},
    {"ground_dust", make_ground_dust},
    {"click", make_click},
};

}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    if (const int code = parse_output_folder("rubble_sounds", argc, argv, out); code >= 0) return code;

    constexpr size_t kCount = sizeof(kJobs) / sizeof(kJobs[0]);
    std::vector<std::string> errors(kCount);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next.fetch_add(1)) < kCount;) {
            fs::path path = out / (std::string(kJobs[i].name) + ".wav");
            if (!write_wav(path, kJobs[i].make())) errors[i] = "cannot write " + path.string();
        }
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();

    int status = 0;
    for (const auto& e : errors) {
        if (e.empty()) continue;
        std::fprintf(stderr, "rubble_sounds: %s\n", e.c_str());
        status = 1;
    }
    return status;
}
