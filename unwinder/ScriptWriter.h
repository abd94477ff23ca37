#pragma once

// unwinder's start-up routine: writes "卸载.bat" beside the program.

namespace quillet::unwinder {

// Writes the uninstall script into the folder of the running program, replacing an
// older one, and returns the process exit status: 0 when the script was written, 1 when
// not (the reason is on stderr). The script is never run.
int WriteScriptBesideProgram();

}  // namespace quillet::unwinder
