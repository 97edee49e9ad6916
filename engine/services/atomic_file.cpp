/*
 * Writes all bytes under a temporary name, flushes them and renames; the first error skips the
 * later steps and is the one returned.
 */
#include "engine/services/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace eng {

std::string replace_file(const std::filesystem::path& file, const std::string& bytes) {
    // Beside the target, because a rename cannot cross file systems.
    const std::filesystem::path tmp = file.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + tmp.string() + ": " + std::strerror(errno);
    std::string error;
    // write may take fewer bytes than asked, so each pass resumes at done.
    for (std::size_t done = 0; done < bytes.size() && error.empty();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
        else done += static_cast<std::size_t>(n);
    }
    // Without this a power cut after the rename could leave an empty file under the old name.
    if (error.empty() && ::fdatasync(fd) != 0) error = "cannot flush " + tmp.string() + ": " + std::strerror(errno);
    // Runs after a failure too, so the descriptor is not leaked, but an earlier error is kept.
    if (::close(fd) != 0 && error.empty()) error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
    std::error_code ec;
    if (error.empty()) {
        std::filesystem::rename(tmp, file, ec);
        if (ec) error = "cannot replace " + file.string() + ": " + ec.message();
    }
    // ec is reused only to keep remove from throwing; error already holds its text.
    if (!error.empty()) std::filesystem::remove(tmp, ec);
    return error;
}

}  // namespace eng
