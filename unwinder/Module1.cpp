#include "unwinder/Module1.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "unwinder/UninstallScript.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unicode/ustring.h>
#endif

namespace Module1 {

namespace fs = std::filesystem;

namespace {

struct ProgramFolder {
    fs::path path;        // for the file operations
    std::u16string text;  // as the script sees it, without a trailing backslash
};

std::string Display(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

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
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, native.data(), static_cast<int32_t>(native.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) status = U_ZERO_ERROR;
    if (U_SUCCESS(status)) {
        folder.text.resize(static_cast<std::size_t>(length));
        u_strFromUTF8(folder.text.data(), length, nullptr, native.data(),
                      static_cast<int32_t>(native.size()), &status);
    }
    if (U_FAILURE(status)) {
        problem =
            "the name of the program's folder " + Display(folder.path) + " is not valid UTF-8";
        return std::nullopt;
    }
    return folder;
}

#endif

// Deletes an older script (a file or a link, never what a link points to), then creates
// the file afresh and writes the bytes. Returns what went wrong, or nothing on success.
// A file that could not be written completely is deleted again, so no cut-off script
// with a half "rd" line is left behind.
std::optional<std::string> ReplaceScriptFile(const fs::path& scriptPath, const std::string& bytes) {
    std::error_code error;
    const fs::file_status old = fs::symlink_status(scriptPath, error);
    if (error && old.type() != fs::file_type::not_found) {
        return "cannot look the old script up: " + error.message();
    }
    if (fs::is_directory(old)) return std::string("a folder of that name is in the way");
    if (fs::exists(old)) {
        fs::remove(scriptPath, error);
        if (error) return "cannot delete the old script: " + error.message();
    }

#ifdef _WIN32
    // Not "wbx": the C runtime some Windows toolchains link does not know the "x" flag.
    std::FILE* file = _wfopen(scriptPath.c_str(), L"wb");
#else
    // "x": a file that appeared since the old one was deleted is not written through.
    std::FILE* file = std::fopen(scriptPath.c_str(), "wbx");
#endif
    if (file == nullptr) return "cannot create the file: " + ErrnoText(errno);

    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = written ? 0 : errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return std::nullopt;
    std::string problem = "cannot write the file: " + ErrnoText(written ? errno : writeError);
    fs::remove(scriptPath, error);
    if (error) problem += "; the incomplete file could not be deleted: " + error.message();
    return problem;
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
