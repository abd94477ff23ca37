#include "cli/InputReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace quillet::cli {

InputBytes ReadAtMost(int fd, std::size_t limit) {
    InputBytes result;
    std::string& bytes = result.bytes;
    const std::size_t cap = limit + 1;  // one byte past the limit tells "too large"

    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size) + 1, cap)));

    char chunk[1 << 16];
    while (bytes.size() < cap) {
        const std::size_t want = std::min(sizeof chunk, cap - bytes.size());
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = InputBytes::Status::Failed;
            result.error = errno;
            bytes = std::string();
            return result;
        }
        if (n == 0) return result;
        const auto got = static_cast<std::size_t>(n);
        // Grow by doubling, but never past the cap.
        if (bytes.size() + got > bytes.capacity())
            bytes.reserve(std::min(cap, std::max(2 * bytes.capacity(), bytes.size() + got)));
        bytes.append(chunk, got);
    }
    result.status = InputBytes::Status::TooLarge;
    bytes = std::string();
    return result;
}

}  // namespace quillet::cli
