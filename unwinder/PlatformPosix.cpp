/*
 * Implements the platform interface for POSIX systems. The program folder comes from the
 * /proc/self/exe link and must be valid UTF-8. The system directory is always empty here. The
 * script file is replaced through a TemporaryFile tied to a descriptor of the script's folder:
 * Create, Write, Flush and RenameOver run in that order, and the chain stops at the first nonzero
 * error. Any failure then triggers Remove.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "atomicfile/TemporaryFile.h"
#include "text/Utf8.h"
#include "unwinder/Platform.h"

namespace quillet::unwinder::platform {

namespace fs = std::filesystem;

namespace {

// Turns an errno value into its message through the generic category, so it reads the same for
// every call site.
std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace

std::optional<ProgramFolder> FindProgramFolder(std::string& problem) {
    std::error_code error;
    // On a system without this procfs link the read fails, and the program reports that it cannot
    // find its own file.
    const fs::path file = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        problem = "cannot find the program's own file: " + error.message();
        return std::nullopt;
    }
    ProgramFolder folder;
    // For a link that resolves to "/opt/q/unwinder" the folder is "/opt/q".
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

std::u16string ReadSystemDirectory() {
    // There is no Windows system directory here; the script's first line stays empty.
    return {};
}

std::optional<std::string> ReplaceScriptFile(const fs::path& path, const std::string& bytes) {
    // A bare name such as "卸载.bat" has no parent path, so the current directory is opened instead.
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const int dirFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return "cannot create the file: " + ErrnoText(errno);
    // Only the file name is passed on, because the temporary file and the rename both work
    // relative to dirFd.
    const std::string name = path.filename().string();

    std::optional<std::string> problem;
    atomicfile::TemporaryFile temporary;
    // Each step returns 0 on success; EEXIST from Create is reported as every temporary name being
    // taken.
    if (const int err = temporary.Create(dirFd, name, 0666, /*removeOnSignal=*/false)) {
        problem = err == EEXIST
                      ? "cannot create a temporary file beside it: every name tried is taken"
                      : "cannot create the file: " + ErrnoText(err);
    } else if (const int err = temporary.Write(bytes)) {
        // A full disk or quota, or the file size limit (EFBIG, since SIGXFSZ is ignored).
        problem = "cannot write the file: " + ErrnoText(err);
    } else if (const int err = temporary.Flush()) {
        problem = "cannot write the file to the disk: " + ErrnoText(err);
    } else if (const int err = temporary.RenameOver(name)) {
        problem = "cannot put the new script in place: " + ErrnoText(err);
    }
    if (problem) {
        // Removal runs only after a failure, and its own error is appended to the first message
        // rather than replacing it.
        if (const int err = temporary.Remove())
            *problem += "; the temporary file beside it could not be deleted: " + ErrnoText(err);
    }
    ::close(dirFd);
    // This is nullopt when every step succeeded.
    return problem;
}

}  // namespace quillet::unwinder::platform
