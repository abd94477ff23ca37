#include <windows.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "atomicfile/TemporaryFile.h"
#include "cli/OutputFile.h"
#include "cli/WindowsText.h"

namespace quillet::cli {

namespace {

std::string ErrorText(DWORD error) {
    std::string text = std::system_category().message(static_cast<int>(error));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text + " (Windows error " + std::to_string(error) + ")";
}

HANDLE AsHandle(void* h) { return static_cast<HANDLE>(h); }

bool WriteAll(HANDLE h, const char* bytes, std::size_t size) {
    const DWORD error = atomicfile::WriteAll(h, {bytes, size});
    if (error != 0) SetLastError(error);
    return error == 0;
}

// The whole file, as LockFileEx and UnlockFileEx take it.
constexpr DWORD kWholeLow = MAXDWORD, kWholeHigh = MAXDWORD;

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
    // is written in place, a disk file with several names rewritten, any other replaced.
    HANDLE h = CreateFileW(targetPath_.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        if (GetFileType(h) != FILE_TYPE_DISK) {
            handle_ = h;
            kind_ = Kind::Stream;
            return true;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(h, &info)) {
            const DWORD error = GetLastError();
            CloseHandle(h);
            return Fail("", error);
        }
        if (info.nNumberOfLinks > 1)
            linkedHandle_ = h;
        else
            CloseHandle(h);
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        return Fail("", error);
    }

    if (const DWORD error = temp_.Create(targetPath_))
        return Fail("cannot create a temporary file beside it", error);
    kind_ = linkedHandle_ ? Kind::Rewrite : Kind::Replace;
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    if (kind_ == Kind::Closed) return false;
    const DWORD error =
        kind_ == Kind::Stream ? atomicfile::WriteAll(handle_, bytes) : temp_.Write(bytes);
    if (error != 0) return Fail("", error);
    return true;
}

bool OutputFile::Commit() {
    switch (kind_) {
        case Kind::Closed:
            return false;
        case Kind::Replace:
            return CommitReplace();
        case Kind::Rewrite:
            return CommitRewrite();
        case Kind::Stream: {
            // Pipes and devices cannot be flushed; that is no failure.
            (void)FlushFileBuffers(AsHandle(handle_));
            const HANDLE h = AsHandle(handle_);
            handle_ = nullptr;
            if (!CloseHandle(h)) return Fail("", GetLastError());
            Abandon();
            return true;
        }
    }
    return false;
}

bool OutputFile::CommitReplace() {
    if (const DWORD error = temp_.Flush()) return Fail("", error);
    if (const DWORD error = temp_.RenameOver(targetPath_)) return Fail("", error);
    Abandon();
    return true;
}

bool OutputFile::CommitRewrite() {
    const HANDLE linked = AsHandle(linkedHandle_);
    const HANDLE temp = AsHandle(temp_.Handle());
    // One writer at a time: a run rewriting the file through any of its names waits here until
    // the one before has written it whole.
    OVERLAPPED whole{};
    if (!LockFileEx(linked, LOCKFILE_EXCLUSIVE_LOCK, 0, kWholeLow, kWholeHigh, &whole))
        return Fail("cannot lock it", GetLastError());
    locked_ = true;
    LARGE_INTEGER size{}, oldSize{};
    if (!GetFileSizeEx(temp, &size) || !GetFileSizeEx(linked, &oldSize))
        return Fail("", GetLastError());
    // Reserve the room first: a full disk or a quota then shows before a byte of the old
    // content is overwritten, and the file is set back to its old size.
    if (size.QuadPart > oldSize.QuadPart) {
        if (!SetFilePointerEx(linked, size, nullptr, FILE_BEGIN) || !SetEndOfFile(linked)) {
            const DWORD error = GetLastError();
            if (SetFilePointerEx(linked, oldSize, nullptr, FILE_BEGIN)) (void)SetEndOfFile(linked);
            return Fail("", error);
        }
    }
    const LARGE_INTEGER start{};
    if (!SetFilePointerEx(temp, start, nullptr, FILE_BEGIN) ||
        !SetFilePointerEx(linked, start, nullptr, FILE_BEGIN))
        return Fail("", GetLastError());
    std::vector<char> buffer(1 << 20);
    for (LONGLONG left = size.QuadPart; left > 0;) {
        const DWORD want = static_cast<DWORD>(std::min<LONGLONG>(left, 1 << 20));
        DWORD got = 0;
        if (!ReadFile(temp, buffer.data(), want, &got, nullptr))
            return Fail("it may be left incomplete", GetLastError());
        if (got == 0) return Fail("it may be left incomplete", ERROR_HANDLE_EOF);
        if (!WriteAll(linked, buffer.data(), got))
            return Fail("it may be left incomplete", GetLastError());
        left -= got;
    }
    if (!SetFilePointerEx(linked, size, nullptr, FILE_BEGIN) || !SetEndOfFile(linked))
        return Fail("it may be left incomplete", GetLastError());
    if (!FlushFileBuffers(linked)) return Fail("", GetLastError());
    Abandon();  // unlocks and closes the file, and deletes the temporary file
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
    if (linkedHandle_) {
        OVERLAPPED whole{};
        if (locked_) (void)UnlockFileEx(AsHandle(linkedHandle_), 0, kWholeLow, kWholeHigh, &whole);
        CloseHandle(AsHandle(linkedHandle_));
    }
    if (handle_) CloseHandle(AsHandle(handle_));
    temp_.Remove();  // a marked temporary file goes when its handle closes
    linkedHandle_ = handle_ = nullptr;
    locked_ = false;
    kind_ = Kind::Closed;
}

}  // namespace quillet::cli
