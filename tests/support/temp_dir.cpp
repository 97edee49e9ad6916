/*
 * Names the folder by process id and a counter, so simultaneous tests do not share one, and clears
 * leftovers before creating it.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <atomic>
#include <sstream>

namespace test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::ostringstream name;
    name << "rubble-test-" << ::getpid() << "-" << counter++;
    path_ = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace test
