#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "cli/Platform.h"
#include "cli/WindowsText.h"

namespace quillet::cli::platform {

std::vector<std::string> Arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
    struct Free {
        void operator()(LPWSTR* p) const { LocalFree(p); }
    };
    const std::unique_ptr<LPWSTR, Free> hold(wide);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(windows::ToUtf8(wide[i]));
    return args;
}

void PrepareProcess() {
    (void)_setmode(0, _O_BINARY);
    (void)_setmode(1, _O_BINARY);
    (void)_setmode(2, _O_BINARY);
}

int OpenForReading(const std::string& path) {
    const std::optional<std::wstring> wide = windows::ToWide(path);
    if (!wide) {
        errno = EINVAL;
        return -1;
    }
    return _wopen(wide->c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

void WriteMessages(std::string_view text) {
    if (text.empty()) return;
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
        std::wstring wide = windows::ToWideLossy(text);
        // A console takes LF as a line break; CR LF would only move the cursor twice.
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            if (!WriteConsoleW(handle, wide.data() + at, chunk, &written, nullptr) || written == 0)
                break;
            at += written;
        }
        return;
    }
    (void)std::fwrite(text.data(), 1, text.size(), stderr);
    (void)std::fflush(stderr);
}

std::string_view NotUtf8Hint() {
    return "; if it is in code page 936 (GBK) or GB18030, add --input-encoding gb18030";
}

}  // namespace quillet::cli::platform
