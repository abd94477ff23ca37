// quillet-convert: converts hanzi text to pinyin exactly as the window's convert button
// does, for batches and scripts.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/ConvertText.h"

namespace quillet::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // input or output
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDictionary = 3;

// The most input bytes taken: 4 bytes of UTF-8 for each UTF-16 unit a conversion takes.
inline constexpr std::size_t kMaxInputBytes = 4 * kMaxTextLength;

// Runs the command with `args` (the program name left out): parses them, reads the input
// (the named file, or `input` when there is none or it is "-"), converts it and writes the
// result to the -o file or to `out`. --help and --version write to `out`; every message
// goes to `err`. Returns the exit status.
int RunConvertCommand(const std::vector<std::string>& args, int input, std::ostream& out,
                      std::ostream& err);

// The program's main: prepares the process (a closed standard descriptor is held by
// /dev/null opened the wrong way round, so it cannot be taken by a file the command opens
// and still fails like a closed one; SIGXFSZ is ignored, so a file size limit is an
// ordinary write error) and runs the command on the standard streams.
int ConvertCommandMain(int argc, char** argv);

}  // namespace quillet::cli
