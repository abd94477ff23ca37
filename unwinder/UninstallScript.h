#pragma once

// The text of the uninstall script, worked out from two texts only: the folder that holds
// unwinder and the system directory. Nothing here touches the file system, so the
// Windows paths the script is made for can be checked on any machine.

#include <string>
#include <string_view>
#include <vector>

namespace quillet::unwinder {

// The folder the installation creates for the studio; the script removes the folder
// that holds it, or the studio folder itself.
inline constexpr std::u16string_view StudioFolder = u"Velkor工作室";
// The product name: name of the desktop shortcut, of the Start-menu folder and of the
// installation folder that holds the studio folder.
inline constexpr std::u16string_view ProductName = u"Quillet";
// The script's file name, written into unwinder's own folder.
inline constexpr std::u16string_view ScriptFileName = u"卸载.bat";

// Which folder line 11 removes. CdTarget is the full path (ending in a backslash) of the
// folder that holds the one to remove, RdTarget the name of the folder to remove. Both
// are empty when the program folder names nothing the script may remove.
struct RemovalTargets {
    std::u16string CdTarget;
    std::u16string RdTarget;
};

// Splits the program folder at "\" and looks for the last component equal to
// StudioFolder on a drive path (first component a drive letter and a colon). When the
// folder holding it is named ProductName, that folder is removed; otherwise the studio
// folder itself is.
RemovalTargets FindRemovalTargets(std::u16string_view programFolder);

// The system directory as the platform stored it, cut before its first space.
std::u16string SystemDirectoryUpToFirstSpace(std::u16string_view stored);

// Makes a text taken from a path safe as an argument of a batch-file line: every "%" is
// doubled so no variable expands, and the text is put in double quotes when it holds a
// character that cmd.exe treats as an operator or an argument separator (& | < > ^ ( )
// , ; =), or a space when quoteSpaces is set. "cd" takes a path with spaces as it
// stands; "rd" would take each word for a folder of its own.
//
// "!" is left as it is, and a script line holding one is refused (BuildUninstallScript):
// no spelling of it reaches the command as a "!" whether delayed expansion is on or off.
// With it off (the default) cmd.exe keeps "!" and, inside quotes, a caret too, so "^!"
// would become part of the folder name. With it on (cmd /V:ON or the DelayedExpansion
// registry value) a line holding "!" goes through a second pass that expands "!name!",
// drops a lone "!" and takes "^" as an escape inside quotes as well: only "^!" in quotes or
// "^^!" outside would give "!", and a "^" of the path would be lost.
std::u16string ScriptArgument(std::u16string_view text, bool quoteSpaces);

struct UninstallScript {
    // The lines, without line ends. Empty when refused.
    std::vector<std::u16string> lines;
    // The file content: the lines in code page 936, each followed by CR LF, no BOM.
    std::string bytes;
    // Why no script can be written for these texts; empty on success.
    std::string problem;
};

// Builds the script for unwinder in programFolder (no trailing backslash) on a system
// whose system directory, up to its first space, is systemDirectory (empty when it could
// not be read). Refuses a program folder that code page 936 cannot encode (a character
// that does not come back unchanged from code page 936 included), that holds a double quote
// or a control character, or whose part written into the script holds "!" or a folder name
// ending in a dot or a space (which Windows drops), since the script could not name it
// reliably.
UninstallScript BuildUninstallScript(std::u16string_view programFolder,
                                     std::u16string_view systemDirectory);

}  // namespace quillet::unwinder
