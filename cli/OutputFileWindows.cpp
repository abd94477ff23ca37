#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>

#include "cli/OutputFile.h"
#include "cli/WindowsText.h"

namespace quillet::cli {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxNameAttempts = 100;

std::string ErrorText(DWORD error) {
    std::string text = std::system_category().message(static_cast<int>(error));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text + " (Windows error " + std::to_string(error) + ")";
}

HANDLE AsHandle(void* h) { return static_cast<HANDLE>(h); }

// ".NAME.XXXXXXXXXX.tmp" beside the target.
std::wstring TemporaryPath(const fs::path& target) {
    std::random_device device;
    std::uint64_t random = (std::uint64_t{device()} << 32) ^ device();
    constexpr wchar_t kDigits[] = L"abcdefghijklmnopqrstuvwxyz234567";
    std::wstring name = L".";
    name += target.filename().wstring().substr(0, 200);
    name += L'.';
    for (int i = 0; i < 10; ++i, random >>= 5) name += kDigits[random & 31];
    name += L".tmp";
    return (target.parent_path() / name).wstring();
}

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& target) {
    Abandon();
    target_ = target;
    error_.clear();
    const std::optional<std::wstring> wide = windows::ToWide(target);
    if (!wide || wide->empty()) return Fail("the name is not valid UTF-8", 0);
    targetPath_ = *wide;

    const DWORD attributes = GetFileAttributesW(targetPath_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail("", ERROR_DIRECTORY);
        if (attributes & FILE_ATTRIBUTE_READONLY) return Fail("", ERROR_ACCESS_DENIED);
    }
    // An existing entry is opened to see what it is (nothing of it changes): a device or pipe
    // is written in place, a disk file replaced.
    HANDLE h = CreateFileW(targetPath_.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        if (GetFileType(h) != FILE_TYPE_DISK) {
            handle_ = h;
            kind_ = Kind::Stream;
            return true;
        }
        CloseHandle(h);
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        return Fail("", error);
    }

    const fs::path path(targetPath_);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::wstring temp = TemporaryPath(path);
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = h;
            tempPath_ = temp;
            kind_ = Kind::Replace;
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return Fail("cannot create a temporary file beside it", error);
    }
    return Fail("cannot create a temporary file beside it", ERROR_FILE_EXISTS);
}

bool OutputFile::Write(std::string_view bytes) {
    if (kind_ == Kind::Closed) return false;
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!WriteFile(AsHandle(handle_), bytes.data(), chunk, &written, nullptr))
            return Fail("", GetLastError());
        if (written == 0) return Fail("nothing was written", 0);
        bytes.remove_prefix(written);
    }
    return true;
}

bool OutputFile::Commit() {
    if (kind_ == Kind::Closed) return false;
    // Pipes and devices cannot be flushed; that is no failure.
    if (!FlushFileBuffers(AsHandle(handle_)) && kind_ == Kind::Replace)
        return Fail("", GetLastError());
    const HANDLE h = AsHandle(handle_);
    handle_ = nullptr;
    if (!CloseHandle(h)) return Fail("", GetLastError());
    if (kind_ == Kind::Replace) {
        if (!MoveFileExW(tempPath_.c_str(), targetPath_.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return Fail("", GetLastError());
        tempPath_.clear();
    }
    Abandon();
    return true;
}

bool OutputFile::Fail(const std::string& step, unsigned long windowsError) {
    error_ = "cannot write " + target_;
    if (!step.empty()) error_ += ": " + step;
    if (windowsError != 0) error_ += ": " + ErrorText(windowsError);
    Abandon();
    return false;
}

void OutputFile::Abandon() {
    if (handle_) CloseHandle(AsHandle(handle_));
    handle_ = nullptr;
    if (!tempPath_.empty()) DeleteFileW(tempPath_.c_str());
    tempPath_.clear();
    kind_ = Kind::Closed;
}

}  // namespace quillet::cli
