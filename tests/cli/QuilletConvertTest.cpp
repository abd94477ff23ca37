// Runs the built quillet-convert as a user would, for what only the whole process shows:
// the standard streams, signals and limits of the process, and several runs at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out, err;
};

// Under AddressSanitizer the program runs a hundred times slower, and its peak memory is
// mostly the sanitizer's own: the loops run fewer times, and memory is not compared.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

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
    // Starts the converter with `args` in the folder `work`, standard input from the
    // descriptor `input`, output and messages to files, every signal at its default action.
    // The test's own descriptors are opened close-on-exec, so the run gets none of them.
    pid_t Start(const std::vector<std::string>& args, int input) {
        const std::string work = (dir_ / "work").string();
        const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
        std::vector<std::string> argv = {QUILLET_CONVERT};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& a : argv) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (const int sig : {SIGHUP, SIGINT, SIGTERM}) std::signal(sig, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (::sigprocmask(SIG_SETMASK, &none, nullptr) != 0 || ::chdir(work.c_str()) != 0 ||
                o < 0 || e < 0 || ::dup2(input, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
                ::_exit(127);
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
        return pid;
    }
    // Waits for a process from Start(); its status and peak memory in kilobytes.
    static std::pair<int, long> Wait(pid_t pid) {
        int status = 0;
        rusage usage{};
        while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        return {status, usage.ru_maxrss};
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

// A target that names a descriptor the process already holds (/dev/stdout, /dev/fd/N and the
// like) is written through it at its offset, as `-o -` is: what the shell wrote to it before
// and after stays, the file is not replaced, and nothing is created.
TEST_F(QuilletConvert, TargetNamingAnOpenDescriptorIsWrittenThroughIt) {
    struct Case {
        const char* script;
        const char* log;  // log.txt afterwards
        std::set<std::string> work = {"log.txt"};
    };
    const Case cases[] = {
        {"{ echo header; \"$Q\" -o /dev/stdout; echo footer; } > log.txt",
         "header\nZhōng Guó footer\n"},
        {"echo header > log.txt; \"$Q\" -o /dev/stdout >> log.txt", "header\nZhōng Guó "},
        {"echo header > log.txt; \"$Q\" -o /proc/self/fd/1 >> log.txt", "header\nZhōng Guó "},
        {"{ echo header >&2; \"$Q\" -o /dev/stderr; } 2> log.txt", "header\nZhōng Guó "},
        {"exec 3> log.txt; echo header >&3; \"$Q\" -o /dev/fd/3; echo footer >&3",
         "header\nZhōng Guó footer\n"},
        {"ln -s /dev/stdout link; { echo header; \"$Q\" -o link; } > log.txt",
         "header\nZhōng Guó ",
         {"link", "log.txt"}},
        // The file behind the descriptor has no name any more: it is written, not recreated.
        {"exec 3<> gone.txt; rm gone.txt; \"$Q\" -o /dev/fd/3 && cat /dev/fd/3 > log.txt",
         "Zhōng Guó "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        for (const auto& e : fs::directory_iterator(dir_ / "work")) fs::remove_all(e.path());
        const Result r = Shell(c.script, "中国");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Slurp(dir_ / "work" / "log.txt"), c.log);
        EXPECT_EQ(Work(), c.work);
    }

    // A descriptor that is not open, or not for writing, is refused before any work.
    const std::pair<const char*, const char*> refused[] = {
        {"\"$Q\" -o /dev/fd/9", "/dev/fd/9"},
        {"\"$Q\" -o /dev/stdout >&-", "/dev/stdout"},
        {"\"$Q\" -o /dev/fd/3 3< /dev/null", "/dev/fd/3"},
    };
    for (const auto& [script, target] : refused) {
        SCOPED_TRACE(script);
        for (const auto& e : fs::directory_iterator(dir_ / "work")) fs::remove_all(e.path());
        const Result r = Shell(script, "中国");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, std::string("quillet-convert: cannot write ") + target +
                             ": Bad file descriptor\n");
        EXPECT_EQ(Work(), std::set<std::string>{});
    }
}

// Two runs rewriting one file through its two hard links at the same time: both succeed, and
// the file holds one whole result, never a mix of the two or one cut short or padded. The runs
// read their input from FIFOs that the shell closes together, so that they end at about the
// same moment and their writes overlap.
TEST_F(QuilletConvert, TwoRunsRewritingOneHardLinkedFileLeaveOneWholeResult) {
    std::string a, b;
    for (int i = 0; i < 30000; ++i) a += "abcdefghijklmnopqrstuvwxyz 中 0123456789\n";
    for (int i = 0; i < 30000; ++i) b += "ABCDEFGHIJKLMNOPQRSTUVWXYZ 国\n";
    Write(dir_ / "work" / "a.txt", a);
    Write(dir_ / "work" / "b.txt", b);
    const std::string rounds = kSanitized ? "2" : "30";
    const Result r = Shell(
        "\"$Q\" a.txt > a.out && \"$Q\" b.txt > b.out && mkfifo fa fb || exit 9; "
        "for i in $(seq " +
        rounds +
        "); do echo old > t; ln -f t t2; "
        "\"$Q\" -o t < fa & p=$!; \"$Q\" -o t2 < fb & q=$!; "
        "{ cat a.txt >&3; cat b.txt >&4; } 3> fa 4> fb; wait $p && wait $q || exit 1; "
        "[ t -ef t2 ] || exit 2; cmp -s t a.out || cmp -s t b.out || exit 3; done");
    EXPECT_EQ(r.code, 0) << "1: a run failed; 2: the links were split; 3: a torn file\n" << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Work(),
              (std::set<std::string>{"a.txt", "a.out", "b.txt", "b.out", "fa", "fb", "t", "t2"}));
}

// While another process holds the lock of a hard-linked file, a run that rewrites it waits
// and leaves the file alone; once the lock is released it writes the whole result.
TEST_F(QuilletConvert, RewriteOfAHardLinkedFileWaitsForTheLock) {
    const fs::path work = dir_ / "work";
    Write(work / "in.txt", "中国");
    Write(work / "out.txt", "old");
    fs::create_hard_link(work / "out.txt", work / "other-name.txt");
    const int held = ::open((work / "other-name.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = Start({"in.txt", "-o", "out.txt"}, devNull);
    ::close(devNull);
    // Waits until /proc/locks shows the run waiting for the lock, or the run ends.
    const auto waiting = [&] {
        std::istringstream locks(Slurp("/proc/locks"));
        for (std::string line; std::getline(locks, line);) {
            std::istringstream fields(line);
            std::string number, arrow, kind, mode, access, owner;
            fields >> number >> arrow >> kind >> mode >> access >> owner;
            if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid)) return true;
        }
        return false;
    };
    int status = 0;
    bool ended = false;
    while (!waiting()) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(ended) << "the run did not wait for the lock";
    EXPECT_EQ(Slurp(work / "out.txt"), "old");

    ::close(held);
    if (!ended) status = Wait(pid).first;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir_ / "stderr");
    EXPECT_EQ(Slurp(work / "other-name.txt"), "Zhōng Guó ");
    EXPECT_EQ(Work(), (std::set<std::string>{"in.txt", "out.txt", "other-name.txt"}));
}

// Ctrl+C, SIGHUP or SIGTERM in the middle of a run ends it by that signal, with the old file as
// it was and no temporary file left, whether the target is replaced or rewritten in place.
TEST_F(QuilletConvert, SignalDuringAWriteLeavesTheOldFileAndNoTemporaryFile) {
    const fs::path work = dir_ / "work";
    std::string input;  // 138 KB, twice the room of a pipe
    for (int i = 0; i < 3000; ++i) input += "abcdefghijklmnopqrstuvwxyz 中 0123456789\n";
    for (const bool linked : {false, true}) {
        for (const int sig : {SIGINT, SIGHUP, SIGTERM}) {
            SCOPED_TRACE(std::string(linked ? "hard-linked file, " : "file, ") + strsignal(sig));
            for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
            Write(work / "out.txt", "old");
            if (linked) fs::create_hard_link(work / "out.txt", work / "other-name.txt");
            const std::set<std::string> before = Work();

            // The input comes through a pipe that stays open, so the run is still going when
            // the signal comes: the write below returns once it has read most of the input.
            int pipeFds[2];
            ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
            const pid_t pid = Start({"-o", "out.txt"}, pipeFds[0]);
            ::close(pipeFds[0]);
            std::string_view rest = input;
            while (!rest.empty()) {
                const ssize_t n = ::write(pipeFds[1], rest.data(), rest.size());
                if (n <= 0) break;
                rest.remove_prefix(static_cast<std::size_t>(n));
            }
            EXPECT_TRUE(rest.empty());
            // Waits until the run has written part of the result to its temporary file (at
            // most a minute, which only a run that makes none would need).
            const auto written = [&] {
                std::uintmax_t size = 0;
                for (const auto& e : fs::directory_iterator(work))
                    if (e.path().filename().string().ends_with(".tmp")) size = e.file_size();
                return size;
            };
            for (int i = 0; i < 12000 && written() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_GT(written(), 0u);

            ASSERT_EQ(::kill(pid, sig), 0);
            const int status = Wait(pid).first;
            ::close(pipeFds[1]);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            EXPECT_EQ(Slurp(work / "out.txt"), "old");
            EXPECT_EQ(Work(), before);
        }
    }
}

// A hard-linked target takes no more memory than a file with one name: the result goes to a
// temporary file first, not into memory.
TEST_F(QuilletConvert, HardLinkedTargetTakesNoMoreMemoryThanAnotherFile) {
    if (kSanitized) GTEST_SKIP() << "peak memory under AddressSanitizer is mostly its own";
    const fs::path work = dir_ / "work";
    {
        std::string input;  // 21 MB in, 23 MB out
        for (int i = 0; i < 500000; ++i) input += "abcdefghijklmnopqrstuvwxyz 中 0123456789\n";
        Write(work / "in.txt", input);
    }  // and gone before the runs start, which begin as copies of this process
    Write(work / "linked.txt", "old");
    fs::create_hard_link(work / "linked.txt", work / "other-name.txt");
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const auto [plainStatus, plainPeak] = Wait(Start({"in.txt", "-o", "plain.txt"}, devNull));
    const auto [linkedStatus, linkedPeak] = Wait(Start({"in.txt", "-o", "linked.txt"}, devNull));
    ::close(devNull);
    EXPECT_EQ(plainStatus, 0);
    EXPECT_EQ(linkedStatus, 0);
    EXPECT_EQ(Slurp(work / "other-name.txt"), Slurp(work / "plain.txt"));
    EXPECT_LT(linkedPeak, plainPeak + 8 * 1024) << "peak kilobytes, one name: " << plainPeak;
}

}  // namespace
