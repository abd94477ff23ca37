#pragma once

#include <cstddef>
#include <string>

namespace quillet::cli {

struct InputBytes {
    enum class Status { Ok, TooLarge, Failed };
    Status status = Status::Ok;
    std::string bytes;  // everything read, when Ok
    int error = 0;      // errno of the failed read, when Failed
};

// Reads the open descriptor `fd` to its end, keeping at most `limit` bytes: reading stops at
// the first byte beyond the limit (TooLarge), so an endless source such as /dev/zero or a
// pipe that never closes its end costs no more than limit + 1 bytes.
InputBytes ReadAtMost(int fd, std::size_t limit);

}  // namespace quillet::cli
