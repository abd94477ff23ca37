#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>

#include "atomicfile/TemporaryFile.h"

namespace quillet::atomicfile {

namespace {

constexpr int kMaxNameAttempts = 100;

HANDLE AsHandle(void* h) { return static_cast<HANDLE>(h); }

// ".NAME.XXXXXXXXXX.tmp" beside the target.
std::wstring TemporaryPath(const std::filesystem::path& target) {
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

// Marks an open file for deletion, or takes the mark back. A marked file is deleted when its
// last handle closes, also when the system closes it because the process ended in any way.
bool MarkForDeletion(HANDLE h, bool remove) {
    FILE_DISPOSITION_INFO info{static_cast<BOOLEAN>(remove)};
    return SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info) != 0;
}

}  // namespace

SystemError WriteAll(void* handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!WriteFile(AsHandle(handle), bytes.data(), chunk, &written, nullptr))
            return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        bytes.remove_prefix(written);
    }
    return 0;
}

SystemError TemporaryFile::Create(const std::wstring& target) {
    Remove();
    const std::filesystem::path path(target);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::wstring temp = TemporaryPath(path);
        const HANDLE h = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = h;
            path_ = temp;
            // Where the file system cannot mark it, the temporary file is still deleted on
            // every failure the program sees, only not when the process is ended from outside.
            marked_ = MarkForDeletion(h, true);
            return 0;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
    }
    return ERROR_FILE_EXISTS;
}

SystemError TemporaryFile::Write(std::string_view bytes) { return WriteAll(handle_, bytes); }

SystemError TemporaryFile::Flush() {
    return FlushFileBuffers(AsHandle(handle_)) ? 0 : GetLastError();
}

bool TemporaryFile::IsOpen() const { return handle_ != nullptr; }

SystemError TemporaryFile::RenameOver(const std::wstring& target) {
    const HANDLE h = AsHandle(handle_);
    if (marked_) {
        if (!MarkForDeletion(h, false)) return GetLastError();
        marked_ = false;
    }
    handle_ = nullptr;
    if (!CloseHandle(h)) return GetLastError();
    if (!MoveFileExW(path_.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return GetLastError();
    path_.clear();
    return 0;
}

SystemError TemporaryFile::Remove() {
    if (handle_) CloseHandle(AsHandle(handle_));  // a marked file goes with it
    SystemError error = 0;
    if (!path_.empty() && !DeleteFileW(path_.c_str()) && !marked_) error = GetLastError();
    handle_ = nullptr;
    path_.clear();
    marked_ = false;
    return error;
}

}  // namespace quillet::atomicfile
