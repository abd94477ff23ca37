// Runs the built quillet-convert as a user would, for what only the whole process shows:
// the standard streams, signals and limits of the process, and several runs at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out, err;
};

const auto& Slurp = quillet::testing::ReadFileBytes;
const auto& Write = quillet::testing::WriteFileBytes;

class QuilletConvert : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quillet-convert-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "work");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs `script` with sh in the folder `work`, where $Q is the converter; standard input
    // is `input` unless the script redirects it.
    Result Shell(const std::string& script, const std::string& input = "") {
        Write(dir_ / "stdin", input);
        const std::string cmd = "cd '" + (dir_ / "work").string() + "' && Q='" + QUILLET_CONVERT +
                                "' && { " + script + "; } < '" + (dir_ / "stdin").string() +
                                "' > '" + (dir_ / "stdout").string() + "' 2> '" +
                                (dir_ / "stderr").string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir_ / "stdout"),
                Slurp(dir_ / "stderr")};
    }
    std::set<std::string> Work() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_ / "work"))
            names.insert(e.path().filename().string());
        return names;
    }
    fs::path dir_;
};

TEST_F(QuilletConvert, ConvertsStandardInputAndFiles) {
    Result r = Shell("\"$Q\" --tone plain", "中国");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Zhong Guo ");

    Write(dir_ / "work" / "in.txt", "中国\r\n");
    r = Shell("\"$Q\" in.txt -o out.txt");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(dir_ / "work" / "out.txt"), "Zhōng Guó \n");
}

TEST_F(QuilletConvert, StandardStreamsThatCannotBeUsed) {
    struct Case {
        const char* script;
        const char* err;
    };
    const Case cases[] = {
        {"\"$Q\" <&-",
         "quillet-convert: cannot read standard input: it is closed or not open for reading\n"},
        {"\"$Q\" --help > /dev/full", "quillet-convert: cannot write standard output\n"},
        {"\"$Q\" --version > /dev/full", "quillet-convert: cannot write standard output\n"},
        {"\"$Q\" > /dev/full", "quillet-convert: cannot write standard output\n"},
        {"\"$Q\" >&-", "quillet-convert: cannot write standard output\n"},
    };
    for (const Case& c : cases) {
        const Result r = Shell(c.script, "中国");
        EXPECT_EQ(r.code, 1) << c.script;
        EXPECT_EQ(r.err, c.err) << c.script;
    }
    // With standard output closed, the file the command opens does not take its number.
    const Result r = Shell("\"$Q\" -o out.txt >&-", "中国");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(dir_ / "work" / "out.txt"), "Zhōng Guó ");
}

// An endless run of hanzi cannot be cut into pieces: it is refused while reading, at the
// limit of one run, and the process ends.
TEST_F(QuilletConvert, EndlessRunThatCannotBeCutStopsAtTheRunLimit) {
    const Result r = Shell("yes 中 | tr -d '\\n' | \"$Q\" > /dev/null");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "quillet-convert: standard input is too long to convert: more than 64 million "
              "characters in a row that all occur in dictionary words, with no other character "
              "between them where the text could be split\n");
}

// Under a file size limit the write fails like a full disk: the old file stays as it was,
// and no temporary file is left.
TEST_F(QuilletConvert, FileSizeLimitIsAnOrdinaryWriteError) {
    std::string input;
    for (int i = 0; i < 3000; ++i) input += "中";
    Write(dir_ / "work" / "in.txt", input);
    Write(dir_ / "work" / "out.txt", "old");
    Write(dir_ / "work" / "linked.txt", "old");
    fs::create_hard_link(dir_ / "work" / "linked.txt", dir_ / "work" / "other-name.txt");
    const std::set<std::string> before = Work();

    for (const char* target : {"out.txt", "linked.txt"}) {
        const Result r = Shell(std::string("ulimit -f 8 && \"$Q\" in.txt -o ") + target);
        EXPECT_EQ(r.code, 1) << target;
        EXPECT_EQ(r.err,
                  std::string("quillet-convert: cannot write ") + target + ": File too large\n");
        EXPECT_EQ(Slurp(dir_ / "work" / target), "old");
        EXPECT_EQ(Work(), before);
    }
}

// Runs that write one file at the same time each use a temporary file of their own: all
// succeed, and the file holds one whole result. The text is mostly Latin letters, which
// convert quickly, so the writes of the runs overlap.
TEST_F(QuilletConvert, RunsWritingOneFileAtOnceAllSucceed) {
    std::string input;
    for (int i = 0; i < 50000; ++i) input += "abcdefghijklmnopqrstuvwxyz 中 0123456789\n";
    Write(dir_ / "work" / "in.txt", input);
    const Result r = Shell(
        "s=0; p=''; for i in 1 2 3 4 5 6; do \"$Q\" in.txt -o out.txt & p=\"$p $!\"; done; "
        "for i in $p; do wait $i || s=1; done; exit $s");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Work(), (std::set<std::string>{"in.txt", "out.txt"}));
    EXPECT_EQ(Slurp(dir_ / "work" / "out.txt"), Shell("\"$Q\" in.txt").out);
}

}  // namespace
