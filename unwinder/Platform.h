// What unwinder needs from the system it runs on: the folder of its own file, the system
// directory, and replacing the script file whole. PlatformPosix.cpp and PlatformWindows.cpp
// implement it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quillet::unwinder::platform {

struct ProgramFolder {
    std::filesystem::path path;  // for the file operations
    std::u16string text;         // as the script sees it, without a trailing backslash
};

// The folder that holds the running program, or nothing with the reason in `problem`. On
// POSIX its name must be UTF-8, since the script names it.
std::optional<ProgramFolder> FindProgramFolder(std::string& problem);

// The system directory up to its first space, as the platform reports it; empty when it
// cannot be read (always, on a system other than Windows).
std::u16string ReadSystemDirectory();

// Replaces the file `path` (a file or a link of that name, never what a link points to) by
// `bytes` through a temporary file created exclusively beside it, flushed to the disk and
// renamed over it (atomicfile/TemporaryFile.h). Until the rename an older file stays as it
// was, and on any failure the temporary file is removed again. Returns what went wrong, or
// nothing on success.
std::optional<std::string> ReplaceScriptFile(const std::filesystem::path& path,
                                             const std::string& bytes);

// A path as a message shows it: in UTF-8, with its control characters (and, on Linux, bytes
// that are not UTF-8) escaped, so a folder name cannot send escape sequences to the terminal.
std::string Display(const std::filesystem::path& path);

}  // namespace quillet::unwinder::platform
