#include "tests/tools/tool_output.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tools_test {

int run_generator(const std::string& exe, const std::filesystem::path& out) {
    // The paths come from the build and the test's own scratch folder; quoted for spaces.
    const std::string cmd = "'" + exe + "' --out '" + out.string() + "' > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tools_test
