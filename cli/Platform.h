// What quillet-convert needs from the system it runs on, apart from the output file
// (cli/OutputFile.h): its arguments, its standard streams, opening the input file and showing
// messages. PlatformPosix.cpp and PlatformWindows.cpp implement it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::cli::platform {

// The program's arguments in UTF-8, the program name left out. On Windows they are read from
// the UTF-16 command line, so a name outside the ANSI code page arrives unchanged.
std::vector<std::string> Arguments(int argc, char** argv);

// Prepares the process before the command runs. POSIX: a closed standard descriptor is held
// by /dev/null opened the wrong way round, so it cannot be taken by a file the command opens
// and still fails like a closed one, and SIGXFSZ is ignored, so a file size limit is an
// ordinary write error. Windows: the standard streams are switched to binary, so a Ctrl-Z
// byte does not end the input and an LF is not written as CR LF.
void PrepareProcess();

// Opens the file named by the UTF-8 path for reading; -1 with errno set when it cannot.
int OpenForReading(const std::string& path);

// Writes UTF-8 messages to standard error. On Windows a console gets them as UTF-16 (so a
// Chinese name shows as itself whatever the console's code page); a file or pipe gets the
// UTF-8 bytes, as on other systems.
void WriteMessages(std::string_view text);

// What the message about input that is not UTF-8 adds: on Windows, where text files are
// often in code page 936, the option that reads them.
std::string_view NotUtf8Hint();

}  // namespace quillet::cli::platform
