// Runs a fuzz entry point once on every file of the folders given, so the normal test run
// replays the corpus without libFuzzer. A fault shows as a crash, a sanitizer report or an
// exception naming the file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> files_under(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) out.push_back(entry.path());
    std::sort(out.begin(), out.end());  // the same order every run
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR...\n", argv[0]);
        return 2;
    }
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::filesystem::is_directory(argv[i])) {
            std::fprintf(stderr, "replay: no folder %s\n", argv[i]);
            return 2;
        }
        for (const auto& file : files_under(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // Named before the run: if it crashes, the last line says which file did it.
            std::fprintf(stderr, "replay: %s\n", file.c_str());
            try {
                LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "replay: %s threw: %s\n", file.c_str(), e.what());
                return 1;
            }
            ++count;
        }
    }
    std::printf("replay: %zu inputs, no faults\n", count);
    return count > 0 ? 0 : 1;
}
