/*
 * Runs unwinder's start-up from end to end. It finds the program folder, builds the script from
 * that folder's text and the system directory, and refuses when a real folder occupies the
 * script's name. Otherwise the file is replaced. Every failure prints one line to stderr and
 * returns 1. This file also defines platform::Display for both platform files.
 */
#include "unwinder/ScriptWriter.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "text/Utf8.h"
#include "unwinder/Platform.h"
#include "unwinder/UninstallScript.h"

namespace quillet::unwinder {

namespace fs = std::filesystem;

namespace platform {

// Converts the path to UTF-8 bytes and escapes their control characters.
std::string Display(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return quillet::EscapeControls(std::string(utf8.begin(), utf8.end()));
}

}  // namespace platform

int WriteScriptBesideProgram() {
#ifdef SIGXFSZ
    // Past the file size limit a write then fails with EFBIG and is reported like a full
    // disk, instead of the signal ending the program halfway.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    using platform::Display;
    std::string problem;
    const std::optional<platform::ProgramFolder> folder = platform::FindProgramFolder(problem);
    if (!folder) {
        std::cerr << "unwinder: no uninstall script written: " << problem << '\n';
        return 1;
    }
    // The script name goes through a u16string so the path converts it to the native encoding.
    const fs::path scriptPath = folder->path / fs::path(std::u16string(ScriptFileName));

    const UninstallScript script =
        BuildUninstallScript(folder->text, platform::ReadSystemDirectory());
    if (!script.problem.empty()) {
        std::cerr << "unwinder: no uninstall script written for the folder "
                  << Display(folder->path) << ": " << script.problem << '\n';
        return 1;
    }
    std::optional<std::string> failure;
    std::error_code error;
    // symlink_status does not follow a link, so a link to a folder is replaced while a real folder
    // is refused. A missing script gives a not-found status and proceeds to the write.
    if (fs::is_directory(fs::symlink_status(scriptPath, error)))
        failure = "a folder of that name is in the way";
    else
        failure = platform::ReplaceScriptFile(scriptPath, script.bytes);
    if (failure) {
        std::cerr << "unwinder: the uninstall script " << Display(scriptPath)
                  << " was not written: " << *failure << '\n';
        return 1;
    }
    return 0;
}

}  // namespace quillet::unwinder
