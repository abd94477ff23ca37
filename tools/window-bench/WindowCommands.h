// The commands of quillet_window_bench (see main.cpp).
#pragma once

// The single-window commands (WindowCommands.cpp): screenshot, screenshot-busy, measure and
// convert.
bool IsWindowCommand(const char* name);
int RunWindowCommand(int argc, char* argv[]);
void PrintWindowCommandsUsage(const char* program);

// The big-text cases and the launch times in processes of their own (WindowBench.cpp; not on
// Windows).
int RunBench(int argc, char* argv[]);
