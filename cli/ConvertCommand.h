// quillet-convert: converts hanzi text to pinyin exactly as the window's convert button
// does, for batches and scripts, with a few options of its own (tone numbers, v for ü, the
// tones of 一 and 不).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/ConversionStream.h"

namespace quillet::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // input or output
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDictionary = 3;

// How the command works through its input. The input has no size limit: it is read, converted
// and written in pieces, and what is held at once is bounded by the longest run of characters
// that all occur in dictionary words (a run the conversion cannot cut), plus one layout line.
struct StreamSizes {
    std::size_t readBytes = std::size_t{1} << 16;  // bytes taken by one read
    std::size_t chunkUnits = ConversionStream::kChunkUnits;
    std::size_t maxRunUnits = 64'000'000;  // the longest run that cannot be cut
};

// Runs the command with `args` (the program name left out): parses them, reads the input
// (the named file, or `input` when there is none or it is "-"), converts it and writes the
// result to the -o file or to `out` as it is produced. --help and --version write to `out`;
// every message goes to `err`. Returns the exit status.
int RunConvertCommand(const std::vector<std::string>& args, int input, std::ostream& out,
                      std::ostream& err, const StreamSizes& sizes = {});

// The program's main: prepares the process (platform::PrepareProcess in cli/Platform.h) and
// runs the command on the standard streams with the arguments in UTF-8.
int ConvertCommandMain(int argc, char** argv);

}  // namespace quillet::cli
