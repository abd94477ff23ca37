// Runs the built program, copied alone into a folder of its own, and checks the file it
// leaves there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "ScriptBytes.h"
#include "support/FileBytes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kScriptName = fs::path(u8"卸载.bat");

const auto& ReadBytes = quillet::testing::ReadFileBytes;
const auto& WriteBytes = quillet::testing::WriteFileBytes;

// What the program writes on Linux: no system directory (line 1 empty), the folder's
// first two characters as its "drive", no studio component, so nothing named for removal.
std::string ExpectedLinuxScript(const fs::path& folder) {
    return "\r\n" + std::string(kFixedLinesCp936) + folder.string().substr(0, 2) +
           "\r\n"
           "rd /s/q \r\n";
}

struct RunResult {
    int exitStatus = -1;  // -1 when it did not exit by itself
    int signal = 0;       // the signal that ended it, if one did
    std::string errors;
};

class UnwinderRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "unwinder-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        root_ = fs::canonical(name);
        app_ = root_ / "app";
        fs::create_directory(app_);
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Copies the program into folder and runs it there without arguments, from another
    // working folder, with its file size limit set to fileSizeLimit bytes when given.
    // stderr goes through a pipe, which no file size limit applies to.
    RunResult RunCopyIn(const fs::path& folder, std::optional<rlim_t> fileSizeLimit = {}) {
        const fs::path program = folder / "unwinder";
        if (!fs::exists(program)) fs::copy_file(UNWINDER_EXE, program);

        int errors[2];
        if (pipe2(errors, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "cannot make a pipe";
            return {};
        }
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::string programText = program.string();
        char* argv[] = {programText.data(), nullptr};
        const char* workingFolder = root_.c_str();

        const pid_t pid = fork();
        if (pid == 0) {
            if (fileSizeLimit) {
                const rlimit limit{*fileSizeLimit, *fileSizeLimit};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
            }
            if (dup2(devNull, STDOUT_FILENO) < 0 || dup2(errors[1], STDERR_FILENO) < 0 ||
                chdir(workingFolder) != 0) {
                _exit(126);
            }
            execve(argv[0], argv, environ);
            _exit(127);
        }
        close(errors[1]);
        close(devNull);

        RunResult result;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(errors[0], buffer, sizeof buffer)) > 0) {
            result.errors.append(buffer, static_cast<std::size_t>(n));
        }
        close(errors[0]);
        if (pid < 0) {
            ADD_FAILURE() << "cannot start " << program;
            return result;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
        return result;
    }

    fs::path root_;
    fs::path app_;
};

TEST_F(UnwinderRun, WritesScriptBesideItselfAndReplacesIt) {
    const fs::path script = app_ / kScriptName;
    const std::string expected = ExpectedLinuxScript(app_);

    RunResult run = RunCopyIn(app_);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(ReadBytes(script), expected);

    // A longer old script is replaced, not overwritten in place.
    WriteBytes(script, std::string(4096, 'x'));
    run = RunCopyIn(app_);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(ReadBytes(script), expected);
    EXPECT_FALSE(fs::exists(root_ / kScriptName));  // nothing in the working folder
}

TEST_F(UnwinderRun, ReplacesLinkWithoutWritingThroughIt) {
    const fs::path outside = root_ / "outside.txt";
    WriteBytes(outside, "keep");
    fs::create_symlink(outside, app_ / kScriptName);

    const RunResult run = RunCopyIn(app_);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(ReadBytes(outside), "keep");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(app_ / kScriptName)));
    EXPECT_EQ(ReadBytes(app_ / kScriptName), ExpectedLinuxScript(app_));
}

TEST_F(UnwinderRun, FolderInTheWayIsReportedAndKept) {
    fs::create_directory(app_ / kScriptName);
    WriteBytes(app_ / kScriptName / "inside.txt", "keep");

    const RunResult run = RunCopyIn(app_);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("unwinder: "), std::string::npos) << run.errors;
    EXPECT_EQ(ReadBytes(app_ / kScriptName / "inside.txt"), "keep");
}

TEST_F(UnwinderRun, RefusesFolderCodePage936CannotEncode) {
    // Hangul has no code page 936 form; a zero-width space would be dropped on the way.
    for (const char8_t* name : {u8"한국", u8"Qu\u200Billet"}) {
        const fs::path folder = root_ / fs::path(name);
        SCOPED_TRACE(folder.string());
        fs::create_directory(folder);

        const RunResult run = RunCopyIn(folder);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(
            run.errors.find("the folder path holds characters that code page 936 cannot encode"),
            std::string::npos)
            << run.errors;
        EXPECT_FALSE(fs::exists(folder / kScriptName));
    }
}

// A folder name in a message shows its control characters, and bytes that are not UTF-8,
// escaped: a name cannot send escape sequences to the terminal.
TEST_F(UnwinderRun, MessagesShowControlCharactersInFolderNamesEscaped) {
    struct Case {
        std::string name;
        std::string shown;
        std::string_view problem;
    };
    const Case cases[] = {
        {"red\x1B[31m\x1B]0;x\x07", "red\\x1b[31m\\x1b]0;x\\x07", "control character"},
        {"gbk\xD6\xD0.\x9B", "gbk\\xd6\\xd0.\\x9b", "is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        const fs::path folder = root_ / c.name;
        SCOPED_TRACE(c.shown);
        fs::create_directory(folder);

        const RunResult run = RunCopyIn(folder);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.errors.find(root_.string() + "/" + c.shown), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.problem), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find_first_of("\x1B\x07\x9B"), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(folder / kScriptName));
    }
}

// Past the file size limit the write fails like on a full disk: the program reports it and
// the older script stays as it was, with no temporary file left beside it.
TEST_F(UnwinderRun, FileSizeLimitLeavesOldScriptAsItWas) {
    const fs::path script = app_ / kScriptName;
    const std::string old = "rem an older script\r\n";
    for (const rlim_t limit : {rlim_t{0}, rlim_t{100}}) {
        SCOPED_TRACE(limit);
        WriteBytes(script, old);

        const RunResult run = RunCopyIn(app_, limit);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.errors.find("unwinder: the uninstall script"), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find("File too large"), std::string::npos) << run.errors;
        EXPECT_EQ(ReadBytes(script), old);

        std::set<fs::path> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(app_)) {
            names.insert(entry.path().filename());
        }
        EXPECT_EQ(names, (std::set<fs::path>{"unwinder", kScriptName}));
    }
}

}  // namespace
