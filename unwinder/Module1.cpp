#include "unwinder/Module1.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "text/Utf8.h"
#include "unwinder/UninstallScript.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Module1 {

namespace fs = std::filesystem;

namespace {

struct ProgramFolder {
    fs::path path;        // for the file operations
    std::u16string text;  // as the script sees it, without a trailing backslash
};

// A path as a message shows it: in UTF-8, with its control characters (and, on Linux, bytes
// that are not UTF-8) escaped, so a folder name cannot send escape sequences to the terminal.
std::string Display(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return quillet::EscapeControls(std::string(utf8.begin(), utf8.end()));
}

#ifdef _WIN32

std::optional<ProgramFolder> FindProgramFolder(std::string& problem) {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (n == 0) {
            problem = "cannot find the program's own file (Windows error " +
                      std::to_string(GetLastError()) + ")";
            return std::nullopt;
        }
        if (n < file.size()) {
            file.resize(n);
            break;
        }
        file.resize(file.size() * 2);  // the name was cut short
    }
    ProgramFolder folder;
    folder.path = fs::path(file).parent_path();
    const std::wstring wide = folder.path.wstring();
    folder.text.assign(wide.begin(), wide.end());
    // The drive root comes back as "D:\"; the folder text never ends in a backslash.
    if (!folder.text.empty() && folder.text.back() == u'\\') folder.text.pop_back();
    return folder;
}

#else

std::optional<ProgramFolder> FindProgramFolder(std::string& problem) {
    std::error_code error;
    const fs::path file = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        problem = "cannot find the program's own file: " + error.message();
        return std::nullopt;
    }
    ProgramFolder folder;
    folder.path = file.parent_path();
    const std::string& native = folder.path.native();
    // Folder names are taken as UTF-8; a name that is not cannot be put into the script.
    std::optional<std::u16string> text = quillet::DecodeUtf8(native);
    if (!text) {
        problem =
            "the name of the program's folder " + Display(folder.path) + " is not valid UTF-8";
        return std::nullopt;
    }
    folder.text = std::move(*text);
    return folder;
}

#endif

// What the exclusive create of a new file came to.
enum class Creation { kCreated, kNameTaken, kFailed };

// The temporary file's name: the script's own name with a random part and ".tmp" after it,
// in the same folder, so the final rename never crosses file systems.
fs::path TemporaryNameBeside(const fs::path& scriptPath, std::uint64_t random) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random));
    fs::path temporary = scriptPath;
    temporary += suffix;
    return temporary;
}

#ifdef _WIN32

std::string WindowsErrorText(DWORD error) {
    return std::system_category().message(static_cast<int>(error)) + " (Windows error " +
           std::to_string(error) + ")";
}

std::optional<std::string> RemoveFile(const fs::path& file) {
    if (DeleteFileW(file.c_str())) return std::nullopt;
    return WindowsErrorText(GetLastError());
}

// Creates file, which must not exist yet (CREATE_NEW: never through a file or link that is
// already there), writes bytes, flushes them to the disk and closes it. creation tells
// whether the file now exists, also when writing it failed.
std::optional<std::string> WriteNewFile(const fs::path& file, const std::string& bytes,
                                        Creation& creation) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        creation = taken ? Creation::kNameTaken : Creation::kFailed;
        return "cannot create the file: " + WindowsErrorText(error);
    }
    creation = Creation::kCreated;
    std::optional<std::string> problem;
    for (std::size_t at = 0; at < bytes.size() && !problem;) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + at, chunk, &written, nullptr)) {
            problem = "cannot write the file: " + WindowsErrorText(GetLastError());
        } else if (written == 0) {
            problem = std::string("cannot write the file: nothing was written");
        }
        at += written;
    }
    if (!problem && !FlushFileBuffers(handle)) {
        problem = "cannot write the file to the disk: " + WindowsErrorText(GetLastError());
    }
    if (!CloseHandle(handle) && !problem) {
        problem = "cannot close the file: " + WindowsErrorText(GetLastError());
    }
    return problem;
}

// Puts from in the place of to in one step, replacing a file (or a link, not what it points
// to) of that name, and waits until the move is on the disk.
std::optional<std::string> MoveOver(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return std::nullopt;
    }
    return "cannot put the new script in place: " + WindowsErrorText(GetLastError());
}

#else

std::string ErrnoText(int error) { return std::generic_category().message(error); }

std::optional<std::string> RemoveFile(const fs::path& file) {
    if (::unlink(file.c_str()) == 0) return std::nullopt;
    return ErrnoText(errno);
}

// Creates file, which must not exist yet (O_EXCL: never through a file or link that is
// already there), writes bytes, flushes them to the disk and closes it. creation tells
// whether the file now exists, also when writing it failed.
std::optional<std::string> WriteNewFile(const fs::path& file, const std::string& bytes,
                                        Creation& creation) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        creation = errno == EEXIST ? Creation::kNameTaken : Creation::kFailed;
        return "cannot create the file: " + ErrnoText(errno);
    }
    creation = Creation::kCreated;
    std::optional<std::string> problem;
    for (std::size_t at = 0; at < bytes.size() && !problem;) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (written > 0) {
            at += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // A full disk or quota, or the file size limit (EFBIG, since SIGXFSZ is ignored).
            problem = "cannot write the file: " + ErrnoText(written < 0 ? errno : EIO);
        }
    }
    if (!problem && ::fsync(fd) != 0) {
        problem = "cannot write the file to the disk: " + ErrnoText(errno);
    }
    if (::close(fd) != 0 && !problem) problem = "cannot close the file: " + ErrnoText(errno);
    return problem;
}

// Puts from in the place of to in one step, replacing a file (or a link, not what it points
// to) of that name.
std::optional<std::string> MoveOver(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
    return "cannot put the new script in place: " + ErrnoText(errno);
}

#endif

// Writes the script into a new temporary file beside it and renames that over the script
// only once it is complete and on the disk. Until then an older script stays as it was, and
// on any failure the temporary file is removed again. Returns what went wrong, or nothing
// on success.
std::optional<std::string> ReplaceScriptFile(const fs::path& scriptPath, const std::string& bytes) {
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(scriptPath, error))) {
        return std::string("a folder of that name is in the way");
    }

    // The name need not be unpredictable: the exclusive create refuses one that is taken.
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        seed ^= static_cast<std::uint64_t>(std::random_device{}()) << 32;
    } catch (const std::exception&) {
        // No random source: the clock alone still gives names to try.
    }
    std::mt19937_64 random(seed);

    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path temporary = TemporaryNameBeside(scriptPath, random());
        Creation creation = Creation::kFailed;
        std::optional<std::string> problem = WriteNewFile(temporary, bytes, creation);
        if (creation == Creation::kNameTaken) continue;
        if (creation == Creation::kFailed) return problem;
        if (!problem) problem = MoveOver(temporary, scriptPath);
        if (!problem) return std::nullopt;
        if (std::optional<std::string> left = RemoveFile(temporary)) {
            *problem +=
                "; the temporary file " + Display(temporary) + " could not be deleted: " + *left;
        }
        return problem;
    }
    return std::string("cannot create a temporary file beside it: every name tried is taken");
}

}  // namespace

std::u16string ReadSystemDirectory() {
#ifdef _WIN32
    std::string buffer(100, '\0');
    UINT n = GetSystemDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
    if (n > buffer.size()) {
        // Too long for 100 characters: n is the size it needs, so ask again.
        buffer.assign(n, '\0');
        n = GetSystemDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
        if (n >= buffer.size()) n = 0;
    }
    if (n == 0) return {};
    // The "A" call stores the path in the ANSI code page.
    const int count = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, buffer.data(),
                                          static_cast<int>(n), nullptr, 0);
    if (count <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, buffer.data(), static_cast<int>(n),
                        wide.data(), count);
    return SystemDirectoryUpToFirstSpace(std::u16string(wide.begin(), wide.end()));
#else
    // There is no Windows system directory here; the script's first line stays empty.
    return {};
#endif
}

int Main() {
#ifdef SIGXFSZ
    // Past the file size limit a write then fails with EFBIG and is reported like a full
    // disk, instead of the signal ending the program halfway.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::string problem;
    const std::optional<ProgramFolder> folder = FindProgramFolder(problem);
    if (!folder) {
        std::cerr << "unwinder: no uninstall script written: " << problem << '\n';
        return 1;
    }
    const fs::path scriptPath = folder->path / fs::path(std::u16string(ScriptFileName));

    const UninstallScript script = BuildUninstallScript(folder->text, ReadSystemDirectory());
    if (!script.problem.empty()) {
        std::cerr << "unwinder: no uninstall script written for the folder "
                  << Display(folder->path) << ": " << script.problem << '\n';
        return 1;
    }
    if (std::optional<std::string> failure = ReplaceScriptFile(scriptPath, script.bytes)) {
        std::cerr << "unwinder: the uninstall script " << Display(scriptPath)
                  << " was not written: " << *failure << '\n';
        return 1;
    }
    return 0;
}

}  // namespace Module1
