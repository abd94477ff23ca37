#pragma once

// unwinder's only module: the start-up routine that writes "卸载.bat" beside the program,
// and the look-up of the system directory it needs for the script's first line.

#include <string>

namespace Module1 {

// Writes the uninstall script into the folder of the running program, replacing an
// older one, and returns the process exit status: 0 when the script was written, 1 when
// not (the reason is on stderr). The script is never run.
int Main();

// The system directory up to its first space, as the platform reports it; empty when it
// cannot be read (always, on a system other than Windows).
std::u16string ReadSystemDirectory();

}  // namespace Module1
