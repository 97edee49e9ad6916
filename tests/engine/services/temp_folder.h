/*
 * Gives a test a scratch directory that lives exactly as long as its TempFolder object, with
 * helpers that read and write whole files byte for byte.
 */
#pragma once
// A fresh folder per test under the system temp folder, removed with its contents.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rubble-test-XXXXXX").string();
        // mkdtemp overwrites the X characters inside pattern with the name it made, so path_ can
        // be taken from pattern only after this call.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temp folder";
        path_ = pattern;
    }
    ~TempFolder() {
        // With an error_code remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace test
