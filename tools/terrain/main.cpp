// rubble_terrain: writes the level heightmaps into the folder given by --out, each as a 16-bit
// greyscale PNG, a raw little-endian .r16 copy and a JSON sidecar with the layout.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "grounds.h"
#include "layout.h"
#include "png16.h"
#include "tools/common/output_folder.h"

namespace fs = std::filesystem;

namespace {

// One terrain to write: the file name without its extension, and the function that makes its
// heights.
struct Job {
    const char* name;
    std::vector<float> (*make)();
};

const Job kJobs[] = {
    {"terrain0", make_green_hills},
    {"terrain1", make_dry_valley},
};

// Splits each sample by hand, low byte first, so the file is the same whatever the machine's byte
// order: 6554 (0x199A) becomes 9A 19.
bool write_r16(const fs::path& path, const std::vector<uint16_t>& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::vector<char> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = char(samples[i] & 0xFF);
        bytes[2 * i + 1] = char(samples[i] >> 8);
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Output is buffered, so a failed write may only show up once it is flushed.
    return bool(out.flush());
}

bool write_layout(const fs::path& path) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) return false;
    // The position is the grid's lowest corner, -250 in x and z, because the terrain is centred on
    // the origin.
    out << "{\"samples\": " << kSamples << ", \"size\": [" << kExtent << ", " << kTall << ", " << kExtent
        << "], \"position\": [" << -kExtent / 2 << ", 0, " << -kExtent / 2 << "]}\n";
    return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    // A result of zero or more ends the program with that exit code; a negative one means carry on
    // with the folder in out.
    if (const int code = parse_output_folder("rubble_terrain", argc, argv, out); code >= 0) return code;
    for (const Job& job : kJobs) {
        // Quantised once, so the PNG and the raw copy hold identical samples.
        std::vector<uint16_t> samples = quantise(job.make());
        const std::string base = job.name;
        const fs::path png = out / (base + ".png"), raw = out / (base + ".r16"), layout = out / (base + ".json");
        // The whole list is built before the loop body runs, so all three files are attempted even
        // if the first fails. The first failure in list order is reported and ends the run,
        // leaving later terrains unwritten.
        for (const auto& [ok, path] : {std::pair{write_png16(png, kSamples, kSamples, samples), png},
                                       std::pair{write_r16(raw, samples), raw},
                                       std::pair{write_layout(layout), layout}}) {
            if (!ok) {
                std::fprintf(stderr, "rubble_terrain: cannot write %s\n", path.string().c_str());
                return 1;
            }
        }
    }
    return 0;
}
