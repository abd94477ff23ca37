// quillet_window_bench: the real window driven by a program. The single-window commands
// (screenshot, measure, convert; WindowCommands.cpp) run everywhere the window does; the
// big-text cases and the launch times (WindowBench.cpp) start processes of their own and are
// built for Linux only.
#include <cstdio>

#include "WindowCommands.h"

int main(int argc, char* argv[]) {
    if (argc >= 2 && IsWindowCommand(argv[1])) return RunWindowCommand(argc, argv);
#ifdef _WIN32
    std::fprintf(stderr, "usage:\n");
    PrintWindowCommandsUsage(argv[0]);
    return 2;
#else
    return RunBench(argc, argv);
#endif
}
