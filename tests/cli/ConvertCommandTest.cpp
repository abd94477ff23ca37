// Runs the built quillet-convert as a user would, on the tables shipped in the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out, err;
};

class ConvertCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quillet-cli-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Runs the converter with `args` and `input` on standard input.
    Result Run(const std::string& args, const std::string& input) {
        Write(dir_ / "stdin", input);
        const std::string cmd = std::string("'") + QUILLET_CONVERT + "' " + args + " < '" +
                                (dir_ / "stdin").string() + "' > '" + (dir_ / "stdout").string() +
                                "' 2> '" + (dir_ / "stderr").string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir_ / "stdout"),
                Slurp(dir_ / "stderr")};
    }
    fs::path dir_;
};

TEST_F(ConvertCommand, ConvertsLikeTheConvertButton) {
    struct Case {
        const char* args;
        std::string input, expected;
    };
    const Case cases[] = {
        {"--tone plain --per-line 3", "中华人民共和国", "Zhong Hua Ren \nMin Gong He \nGuo "},
        {"", "中华人民共和国", "Zhōng Huá Rén Mín Gòng Hé Guó "},
        {"--layout pinyin-hanzi --tone plain --per-line 3 --crlf", "中华人民共和国",
         "Zhong\tHua\tRen\r\n中\t华\t人\t\r\nMin\tGong\tHe\r\n民\t共\t和\t\r\nGuo\t\r\n国\t"},
        {"--layout pinyin-hanzi", "你好", "Nǐ\tHǎo\t\n你\t好\t"},
        {"--tone plain --layout pinyin-hanzi", "你好\n世界",
         "Ni\tHao\t\n你\t好\t\nShi\tJie\t\n世\t界\t"},
        {"--tone plain --layout pinyin-hanzi", "你好\r\n世界",
         "Ni\tHao\t\n你\t好\t\nShi\tJie\t\n世\t界\t"},
        {"--case upper", "爱国", "ÀI GUÓ "},
        {"--case lower", "爱国", "ài guó "},
        {"--per-line -3 --tone plain", "你好\n世界", "Ni Hao \nShi Jie "},
        {"",
         "\xEF\xBB\xBF"
         "abc",
         "abc"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args, c.input);
        EXPECT_EQ(r.code, 0) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, c.expected) << c.args << " on " << c.input;
    }
}

TEST_F(ConvertCommand, OneSyllablePerHanziInOrder) {
    const std::string text = "行长说银行的长江大桥还没有了结了解了";
    const Result r = Run("--per-line 1", text);
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), ' ');
        ASSERT_EQ(line.find(' '), line.size() - 1) << line;  // one syllable, no hanzi
        ASSERT_LT(static_cast<unsigned char>(line[0]), 0xE4) << line;
        ++count;
    }
    EXPECT_EQ(count, 18);
}

TEST_F(ConvertCommand, RefusesBadInputWithAClearMessage) {
    struct Case {
        const char* args;
        std::string input;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"", "中\xE4\xB8", 1, "offset 3"},
        {"", "ab\xFF", 1, "offset 2"},
        {"--per-line 0", "中", 2, "--per-line"},
        {"--per-line abc", "中", 2, "--per-line"},
        {"--per-line 1.5", "中", 2, "--per-line"},
        {"--tone loud", "中", 2, "--tone"},
        {"--layout", "中", 2, "needs a value"},
        {"--bogus", "中", 2, "unknown option"},
        {"/nonexistent/input.txt", "", 1, "cannot read"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(Run("--help", "").code, 0);
    EXPECT_EQ(Run("--version", "").code, 0);
}

TEST_F(ConvertCommand, OutputFileIsReplacedOnlyByACompleteResult) {
    const fs::path target = dir_ / "out.txt";
    Result r = Run("-o '" + target.string() + "'", "中国");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(target), "Zhōng Guó ");

    // Bad input: the earlier file stays as it was.
    r = Run("-o '" + target.string() + "'", "\xFF");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Slurp(target), "Zhōng Guó ");

    // A folder that cannot be written (skipped as root, who may write anywhere).
    if (::geteuid() != 0) {
        const fs::path locked = dir_ / "locked";
        fs::create_directories(locked);
        Write(locked / "out.txt", "old");
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        r = Run("-o '" + (locked / "out.txt").string() + "'", "中国");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(Slurp(locked / "out.txt"), "old");
    }
    r = Run("-o '" + (dir_ / "missing" / "out.txt").string() + "'", "中国");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos);
}

}  // namespace
