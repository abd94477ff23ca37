// Runs the built program, copied alone into a folder of its own, and checks the file it
// leaves there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/unwinder/ScriptBytes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kScriptName = fs::path(u8"卸载.bat");

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What the program writes on Linux: no system directory (line 1 empty), the folder's
// first two characters as its "drive", no studio component, so nothing named for removal.
std::string ExpectedLinuxScript(const fs::path& folder) {
    return "\r\n" + std::string(kFixedLinesCp936) + folder.string().substr(0, 2) +
           "\r\n"
           "rd /s/q \r\n";
}

struct RunResult {
    int exitStatus = -1;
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
    // working folder.
    RunResult RunCopyIn(const fs::path& folder) {
        const fs::path program = folder / "unwinder";
        if (!fs::exists(program)) fs::copy_file(UNWINDER_EXE, program);
        const fs::path errorsFile = root_ / "stderr.txt";

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
        std::string programText = program.string();
        char* argv[] = {programText.data(), nullptr};
        pid_t pid = 0;
        const int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);

        RunResult result;
        if (spawnError != 0) {
            ADD_FAILURE() << "cannot start " << program << ": " << spawnError;
            return result;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        result.errors = ReadBytes(errorsFile);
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
    const fs::path folder = root_ / fs::path(u8"한국");
    fs::create_directory(folder);

    const RunResult run = RunCopyIn(folder);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("code page 936"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(folder / kScriptName));
}

}  // namespace
