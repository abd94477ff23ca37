/*
 * Implements the platform interface with the Win32 API. The program's own path comes from
 * GetModuleFileNameW, using a buffer that grows until the name fits. The system directory comes
 * from GetSystemDirectoryA, is converted from the ANSI code page to UTF-16 and is then cut at its
 * first space. The script is replaced by the same Create, Write, Flush, RenameOver chain as on
 * POSIX, here with wide paths and Windows error codes, followed by Remove on failure.
 */
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "atomicfile/TemporaryFile.h"
#include "unwinder/Platform.h"
#include "unwinder/UninstallScript.h"

namespace quillet::unwinder::platform {

namespace fs = std::filesystem;

namespace {

// Appends the numeric code to the system text, e.g. "… (Windows error 5)".
std::string WindowsErrorText(DWORD error) {
    return std::system_category().message(static_cast<int>(error)) + " (Windows error " +
           std::to_string(error) + ")";
}

}  // namespace

std::optional<ProgramFolder> FindProgramFolder(std::string& problem) {
    // Starts with MAX_PATH wide characters.
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (n == 0) {
            problem = "cannot find the program's own file (Windows error " +
                      std::to_string(GetLastError()) + ")";
            return std::nullopt;
        }
        // A result equal to the buffer size means truncation: at 260 characters the buffer doubles
        // to 520 and the call repeats. A smaller n is the full length without the terminator.
        if (n < file.size()) {
            file.resize(n);
            break;
        }
        file.resize(file.size() * 2);  // the name was cut short
    }
    ProgramFolder folder;
    folder.path = fs::path(file).parent_path();
    const std::wstring wide = folder.path.wstring();
    // Each wchar_t is copied as one char16_t, since Windows wide strings are UTF-16.
    folder.text.assign(wide.begin(), wide.end());
    // The drive root comes back as "D:\"; the folder text never ends in a backslash.
    if (!folder.text.empty() && folder.text.back() == u'\\') folder.text.pop_back();
    return folder;
}

std::u16string ReadSystemDirectory() {
    std::string buffer(100, '\0');
    UINT n = GetSystemDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
    // A larger result is the needed size including the terminator: a 130-character directory
    // returns 131, and the retry with 131 returns 130.
    if (n > buffer.size()) {
        // Too long for 100 characters: n is the size it needs, so ask again.
        buffer.assign(n, '\0');
        n = GetSystemDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
        // If the retry still does not fit, the directory counts as unreadable.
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
}

std::optional<std::string> ReplaceScriptFile(const fs::path& path, const std::string& bytes) {
    std::optional<std::string> problem;
    atomicfile::TemporaryFile temporary;
    // Create gets the full target path; ERROR_FILE_EXISTS is taken to mean every temporary name is
    // in use.
    if (const DWORD error = temporary.Create(path.wstring())) {
        problem = error == ERROR_FILE_EXISTS
                      ? "cannot create a temporary file beside it: every name tried is taken"
                      : "cannot create the file: " + WindowsErrorText(error);
    } else if (const DWORD error = temporary.Write(bytes)) {
        problem = "cannot write the file: " + WindowsErrorText(error);
    } else if (const DWORD error = temporary.Flush()) {
        problem = "cannot write the file to the disk: " + WindowsErrorText(error);
    } else if (const DWORD error = temporary.RenameOver(path.wstring())) {
        problem = "cannot put the new script in place: " + WindowsErrorText(error);
    }
    if (problem) {
        // Runs only after a failure, and appends its error.
        if (const DWORD error = temporary.Remove())
            *problem +=
                "; the temporary file beside it could not be deleted: " + WindowsErrorText(error);
    }
    return problem;
}

}  // namespace quillet::unwinder::platform
