#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "cli/Platform.h"

namespace quillet::cli::platform {

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareProcess() {
    const int wrongWay[] = {O_WRONLY, O_RDONLY, O_RDONLY};
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", wrongWay[fd]);
            if (held != fd && held >= 0) ::close(held);
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

int OpenForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

void WriteMessages(std::string_view text) {
    if (text.empty()) return;
    (void)std::fwrite(text.data(), 1, text.size(), stderr);
    (void)std::fflush(stderr);
}

std::string_view NotUtf8Hint() { return {}; }

}  // namespace quillet::cli::platform
