// Runs the command in-process on the tables shipped in the program: conversions, usage and
// input errors, and every kind of output target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/ConvertCommand.h"
#include "cli/OptionKeywords.h"
#include "dictionary/LoadTable.h"
#include "engine/ConversionRun.h"
#include "support/ConversionCases.h"
#include "support/FileBytes.h"
#include "text/Utf8.h"

namespace {

namespace fs = std::filesystem;
using quillet::cli::RunConvertCommand;

struct Outcome {
    int code;
    std::string out, err;
};

const auto& Slurp = quillet::testing::ReadFileBytes;
const auto& Write = quillet::testing::WriteFileBytes;

std::string Utf8(std::u16string_view text) { return quillet::EncodeUtf8WithReplacement(text); }

fs::perms Perms(const fs::path& p) { return fs::symlink_status(p).permissions(); }

// Each test works in a folder of its own, which is also the working folder, so relative
// paths such as "out.txt" and "-" land there.
class ConvertCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quillet-cli-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        oldCwd_ = fs::current_path();
        fs::current_path(dir_);
        oldUmask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(oldUmask_);
        fs::current_path(oldCwd_);
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // Runs the command with `args`, `input` on standard input.
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
                const quillet::cli::StreamSizes& sizes = {}) {
        const fs::path in = oldCwd_ / ("quillet-cli-stdin-" + std::to_string(::getpid()));
        Write(in, input);
        const int fd = ::open(in.c_str(), O_RDONLY);
        std::ostringstream out, err;
        const int code = RunConvertCommand(args, fd, out, err, sizes);
        ::close(fd);
        fs::remove(in);
        return {code, out.str(), err.str()};
    }

    // Every entry under the test folder, with its kind.
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            names.insert(e.path().lexically_relative(dir_).string() + (e.is_symlink() ? "@"
                                                                       : e.is_regular_file()
                                                                           ? ""
                                                                           : "/"));
        return names;
    }

    void RunOutputTargetCases(bool userMayNotWrite);

    fs::path dir_, oldCwd_;
    mode_t oldUmask_ = 0;
};

// The conversions the engine and the window give too, in the default output with LF line
// ends.
TEST_F(ConvertCommand, ConvertsLikeTheConvertButton) {
    // The keyword of `value`, read off the command's own table.
    const auto keyword = [](const auto& names, auto value) {
        for (const auto& name : names)
            if (name.value == value) return std::string(name.keyword);
        ADD_FAILURE() << "no keyword";
        return std::string();
    };
    for (const quillet::testing::ConversionCase& c : quillet::testing::kConversionCases) {
        const std::vector<std::string> args = {
            "--tone",     keyword(quillet::cli::kToneKeywords, c.tone),
            "--layout",   keyword(quillet::cli::kLayoutKeywords, c.layout),
            "--case",     keyword(quillet::cli::kCaseKeywords, c.letterCase),
            "--per-line", std::to_string(c.perLine)};
        std::string expected = Utf8(c.expected);
        for (auto at = expected.find("\r\n"); at != std::string::npos;
             at = expected.find("\r\n", at))
            expected.erase(at, 1);
        const Outcome r = Run(args, Utf8(c.source));
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(args) << "\n" << r.err;
        EXPECT_EQ(r.out, expected) << ::testing::PrintToString(args) << " on case #"
                                   << (&c - quillet::testing::kConversionCases);
    }
}

// What only the command reads and writes: a byte-order mark, empty input, every kind of line
// break, and CR LF output.
TEST_F(ConvertCommand, InputAndOutputLineBreaks) {
    struct Case {
        std::vector<std::string> args;
        std::string input, expected;
    };
    const Case cases[] = {
        {{"--per-line", "-3", "--tone", "plain"}, "你好\n世界", "Ni Hao \nShi Jie "},
        {{},
         "\xEF\xBB\xBF"
         "abc",
         "abc"},
        {{}, "", ""},
        // 一 and 不 before a fourth tone: changed by default, citation tones when asked.
        {{}, "不去一趟", "Bú Qù Yí Tàng "},
        {{"--yi-bu", "original"}, "不去一趟", "Bù Qù Yí Tàng "},
        {{"--yi-bu", "teaching", "--tone", "plain"}, "不去", "Bu Qu "},
        // LF, CR LF and a lone CR are each one line break, in the layout and in the output.
        {{"--tone", "plain", "--layout", "pinyin-hanzi"},
         "你好\n世界",
         "Ni\tHao\t\n你\t好\t\nShi\tJie\t\n世\t界\t"},
        {{"--tone", "plain", "--layout", "pinyin-hanzi"},
         "你好\r\n世界",
         "Ni\tHao\t\n你\t好\t\nShi\tJie\t\n世\t界\t"},
        {{"--tone", "plain", "--layout", "pinyin-hanzi"},
         "你好\r世界",
         "Ni\tHao\t\n你\t好\t\nShi\tJie\t\n世\t界\t"},
        {{"--layout", "pinyin-hanzi", "--tone", "plain", "--per-line", "3", "--crlf"},
         "中华人民共和国",
         "Zhong\tHua\tRen\r\n中\t华\t人\t\r\nMin\tGong\tHe\r\n民\t共\t和\t\r\nGuo\t\r\n国\t"},
        {{"--tone", "plain", "--per-line", "-1"},
         "你\r好\r\r\n世\n\r界",
         "Ni \nHao \n\nShi \n\nJie "},
        {{"--tone", "plain", "--per-line", "-1", "--crlf"},
         "你\r好\r\r\n世\n\r界",
         "Ni \r\nHao \r\n\r\nShi \r\n\r\nJie "},
        {{"--tone", "plain", "--per-line", "-1"}, "a\rb\r", "a\nb\n"},
        {{"--tone", "plain", "--layout", "pinyin-lines"}, "\n\r你\r\n好\r", "\n\nNi\nHao\n"},
        {{"--tone", "plain", "--layout", "pinyin-hanzi-lines", "--crlf"},
         "你\r好\n",
         "Ni\r\n你\r\nHao\r\n好\r\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args, c.input);
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_EQ(r.out, c.expected) << ::testing::PrintToString(c.args) << " on " << c.input;
    }
}

// The layouts that keep the input's lines, on a text read in many pieces: with --crlf the
// bytes are those of the window's result for the same text and options.
TEST_F(ConvertCommand, ByLineLayoutsGiveTheWindowsResult) {
    quillet::PinyinDictionary dictionary;
    ASSERT_TRUE(quillet::LoadPinyinDictionary(dictionary).empty());
    const quillet::MarkingPasses passes(dictionary);
    std::u16string source;
    while (source.size() < 100000)
        source +=
            u"静夜思\r\n\r\n床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。\r\n\r\n"
            u"“iPhone 15 Pro”的价格是7999元，GDP增长了3.5%（去年）。\r\n";
    for (const auto& [layout, display] :
         {std::pair{"pinyin-lines", quillet::Display::PinyinLines},
          std::pair{"pinyin-hanzi-lines", quillet::Display::PinyinHanziLines}}) {
        for (const int perLine : {1, 5, 30}) {
            quillet::ConversionOptions options;
            options.DisplayMode = display;
            options.ItemsPerLine = perLine;
            const Outcome r =
                Run({"--layout", layout, "--per-line", std::to_string(perLine), "--crlf"},
                    Utf8(source));
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_TRUE(r.out == Utf8(quillet::FinishConversion(passes, options, source)))
                << layout << " " << perLine;
        }
    }
}

// GBK text read with --input-encoding gb18030 converts as the same text in UTF-8 does, code
// page 936's euro sign (the byte 0x80) included.
TEST_F(ConvertCommand, ReadsGb18030Input) {
    const Outcome utf8 = Run({"--layout", "pinyin-hanzi"}, "中文\r\n银行€5");
    const Outcome gbk = Run({"--layout", "pinyin-hanzi", "--input-encoding", "gb18030"},
                            "\xD6\xD0\xCE\xC4\r\n\xD2\xF8\xD0\xD0\x80"
                            "5");
    ASSERT_EQ(gbk.code, 0) << gbk.err;
    EXPECT_EQ(gbk.out, utf8.out);
}

// One syllable per line, in the order of the hanzi; the polyphones 行, 长 and 了 take the
// reading of the word they stand in.
TEST_F(ConvertCommand, OneSyllablePerHanziInOrder) {
    const Outcome r = Run({"--per-line", "1"}, "行长说银行的长江大桥还没有了结了解了");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    const std::vector<std::string> expected = {
        "Háng ", "Zhǎng ", "Shuō ", "Yín ", "Háng ", "De ",  "Cháng ", "Jiāng ", "Dà ",
        "Qiáo ", "Hái ",   "Méi ",  "Yǒu ", "Liǎo ", "Jié ", "Liǎo ",  "Jiě ",   "Le "};
    EXPECT_EQ(got, expected);
}

// Tone numbers and v for ü in both layouts and every letter case; the 一/不 step comes first.
TEST_F(ConvertCommand, ToneNumbersAndV) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const std::string source = "女儿绿了，吕先生说：好吧。";
    const Case cases[] = {
        {{"--tone", "number"}, "Nü3 er2 Lü4 Le ，Lü3 Xian1 Sheng Shuo1 ：Hao3 Ba \n。"},
        {{"--tone", "number", "--neutral", "5", "--u-as", "v", "--case", "lower"},
         "nv3 er2 lv4 le5 ，lv3 xian1 sheng5 shuo1 ：hao3 ba5 \n。"},
        {{"--tone", "number", "--neutral", "none", "--u-as", "u", "--case", "upper"},
         "NÜ3 ER2 LÜ4 LE ，LÜ3 XIAN1 SHENG SHUO1 ：HAO3 BA \n。"},
        {{"--tone", "plain", "--u-as", "v", "--case", "upper"},
         "NV ER LV LE ，LV XIAN SHENG SHUO ：HAO BA \n。"},
        {{"--tone", "marked", "--u-as", "u"}, "Nǚ ér Lǜ Le ，Lǚ Xiān Sheng Shuō ：Hǎo Ba \n。"},
        {{"--tone", "number", "--u-as", "v", "--layout", "pinyin-hanzi"},
         "Nv3\ter2\tLv4\tLe\t，Lv3\tXian1\tSheng\tShuo1\t：Hao3\tBa\n"
         "女\t儿\t绿\t了\t，吕\t先\t生\t说\t：好\t吧\t\n。\n。"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args, source);
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_EQ(r.out, c.expected) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(Run({"--tone", "number"}, "不去一趟").out, "Bu2 Qu4 Yi2 Tang4 ");
    EXPECT_EQ(Run({"--tone", "number", "--yi-bu", "original"}, "不去一趟").out,
              "Bu4 Qu4 Yi2 Tang4 ");
}

// First letters in each format and letter case: zh, ch and sh give z, c and s, a syllable
// without an initial gives its vowel without the mark, other text stays as it is.
TEST_F(ConvertCommand, FirstLettersInEveryFormat) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const std::string source = "中国长城，吃饭上山。爱\r\n你好 ab";
    const Case cases[] = {
        {{"--tone", "first-letter"}, "Z G C C ，C F S S 。a \nN \nH  ab"},
        {{"--tone", "first-letter", "--case", "lower"}, "z g c c ，c f s s 。a \nn \nh  ab"},
        {{"--tone", "first-letter", "--case", "upper", "--layout", "pinyin-hanzi-lines"},
         "Z\tG\tC\tC，\tC\tF\tS\tS。\tA\n中\t国\t长\t城，\t吃\t饭\t上\t山。\t爱\nN\tH\tAB\n"
         "你\t好\tAB"},
        {{"--format", "initials"}, "zgcc，cfss。a\nnh ab"},
        {{"--format", "initials", "--tone", "first-letter", "--case", "upper", "--crlf"},
         "ZGCC，CFSS。A\r\nNH ab"},
        {{"--format", "initials", "--case", "capital"}, "ZGCC，CFSS。a\nNH ab"},
        {{"--format", "tsv", "--tone", "first-letter", "--case", "lower"},
         "中\tz\n国\tg\n长\tc\n城\tc\n，\t\n吃\tc\n饭\tf\n上\ts\n山\ts\n。\t\n爱\ta\n"
         "\\n\t\n你\tn\n好\th\n ab\t\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args, source);
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_EQ(r.out, c.expected) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(Run({"--format", "json", "--tone", "first-letter", "--readings"}, "长").out,
              "[\n{\"text\": \"长\", \"pinyin\": \"Z\", \"readings\": [\"Z\", \"C\"]}\n]\n");
    const std::string page = Run({"--format", "html", "--tone", "first-letter"}, "上山").out;
    EXPECT_NE(page.find("<ruby>上<rt>S</rt></ruby><ruby>山<rt>S</rt></ruby>"), std::string::npos)
        << page;
    EXPECT_EQ(Run({"--format", "initials"}, "").out, "");
}

// Input that is not UTF-8 gets a hint at --input-encoding when its bytes from the bad one on
// read as GB18030 (GBK) text, and no hint otherwise.
TEST_F(ConvertCommand, SuggestsGb18030WhereTheInputReadsAsIt) {
    const std::string hint = "; for GBK/GB18030 text add --input-encoding gb18030";
    const struct {
        const char* name;
        std::string input;
        int offset;
        bool hinted;
    } cases[] = {
        {"GBK", "\xD6\xD0\xCE\xC4", 0, true},
        {"GB18030 after ASCII", "abc \xB4\xB2\xC7\xB0\x81\x30\x81\x30", 4, true},
        {"Latin-1", "caf\xE9 au lait", 3, false},
        {"UTF-8 cut short", "\xE4\xB8\xAD\xE4\xB8", 3, false},
        {"stray byte", "ab\xFF", 2, false},
    };
    for (const auto& c : cases) {
        const auto r = Run({}, c.input);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.err, "quillet-convert: standard input is not valid UTF-8 (bad byte at offset " +
                             std::to_string(c.offset) + ")" + (c.hinted ? hint : "") + "\n")
            << c.name;
    }
}

TEST_F(ConvertCommand, RefusesBadArgumentsAndInputWithAClearMessage) {
    fs::create_directory("folder");
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{}, "中\xE4\xB8", 1, "standard input is not valid UTF-8 (bad byte at offset 3)"},
        {{}, "ab\xFF", 1, "offset 2"},
        {{"--per-line", "0"}, "中", 2, "--per-line"},
        {{"--per-line", "abc"}, "中", 2, "--per-line"},
        {{"--per-line", "1.5"}, "中", 2, "--per-line"},
        {{"--tone", "loud"},
         "中",
         2,
         "--tone must be marked, plain, number or first-letter, not \"loud\""},
        {{"--format", "initials", "--tone", "number"},
         "中",
         2,
         "--format initials writes first letters: --tone must be first-letter"},
        {{"--tone", "first-letter", "--u-as", "v"},
         "中",
         2,
         "--u-as v needs --tone plain or --tone number"},
        {{"--layout", "hanzi"},
         "中",
         2,
         "--layout must be pinyin, pinyin-hanzi, pinyin-lines or pinyin-hanzi-lines, not "
         "\"hanzi\""},
        {{"--case", "Upper"}, "中", 2, "--case must be capital, upper or lower, not \"Upper\""},
        {{"--yi-bu", "none"}, "中", 2, "--yi-bu must be teaching or original, not \"none\""},
        {{"--format", "pdf"},
         "中",
         2,
         "--format must be text, html, tsv, json or initials, not \"pdf\""},
        {{"--format", "html", "--layout", "pinyin"}, "中", 2, "--layout applies to --format text"},
        {{"--per-line", "3", "--format", "json"}, "中", 2, "--per-line applies to --format text"},
        {{"--format", "tsv", "--title", "x"}, "中", 2, "--title applies to --format html"},
        {{"--centre", "--even-columns"}, "中", 2, "--centre applies to --format html only"},
        {{"--format", "json", "--hanzi-size", "30"}, "中", 2, "--hanzi-size applies to"},
        {{"--format", "html", "--hanzi-size", "7"},
         "中",
         2,
         "--hanzi-size needs a whole number of pixels from 8 to 96, not \"7\""},
        {{"--format", "html", "--pinyin-size", "1e2"}, "中", 2, "--pinyin-size needs a whole"},
        {{"--format", "html", "--pinyin-size", "0097"}, "中", 2, "not \"0097\""},
        {{"--format", "html", "--tone", "plain", "--tone-colours"},
         "中",
         2,
         "--tone-colours needs --tone marked or --tone number"},
        {{"--readings"}, "中", 2, "--readings applies to --format tsv and --format json only"},
        {{"--format", "html", "--readings"}, "中", 2, "--readings applies to --format tsv"},
        {{"--neutral", "0"}, "中", 2, "--neutral must be none or 5, not \"0\""},
        {{"--u-as", "V"}, "中", 2, "--u-as must be u or v, not \"V\""},
        {{"--neutral", "5"}, "中", 2, "--neutral 5 needs --tone number"},
        {{"--neutral", "5", "--tone", "plain"}, "中", 2, "--neutral 5 needs --tone number"},
        {{"--u-as", "v"}, "中", 2, "--u-as v needs --tone plain or --tone number"},
        {{"--tone", "number", "--u-as", "v", "--tone", "marked"},
         "中",
         2,
         "--u-as v needs --tone plain or --tone number"},
        {{"--layout"}, "中", 2, "--layout needs a value"},
        {{"--bogus"}, "中", 2, "unknown option --bogus"},
        {{"a.txt", "b.txt"}, "中", 2, "only one input file"},
        {{"-o", ""}, "中", 2, "-o needs a file name"},
        {{"--output", ""}, "中", 2, "--output needs a file name"},
        {{"/nonexistent/input.txt"},
         "",
         1,
         "cannot read /nonexistent/input.txt: No such file or directory"},
        {{"folder"}, "", 1, "cannot read folder: Is a directory"},
        // Control characters in names and arguments are shown escaped, never sent raw to the
        // terminal.
        {{"no\x1B[2Jfile\x07.txt"},
         "",
         1,
         "cannot read no\\x1b[2Jfile\\x07.txt: No such file or directory"},
        {{"-o", "/nonexistent/\x1B]0;x\x9B/out.txt"},
         "中",
         1,
         "cannot write /nonexistent/\\x1b]0;x\\x9b/out.txt"},
        {{"--bogus\x1B[2J"}, "中", 2, "unknown option --bogus\\x1b[2J"},
        {{"--input-encoding", "gbk"}, "中", 2, "--input-encoding must be utf-8 or gb18030"},
        {{"--input-encoding", "gb18030"},
         "\xD6\xD0\xFF",
         1,
         "standard input is not valid GB18030 (bad byte at offset 2)"},
        // A four-byte sequence spoiled by the first byte of the second read.
        {{"--input-encoding", "gb18030"},
         std::string(65534, 'a') + "\x81\x30\x41",
         1,
         "standard input is not valid GB18030 (bad byte at offset 65534)"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args, c.input);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(r.code, c.code) << what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << what << ": " << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1B\x07"), std::string::npos) << what;
        EXPECT_TRUE(r.out.empty()) << what;
    }
    EXPECT_EQ(Listing(), std::set<std::string>{"folder/"});  // nothing was written
}

// Read, converted and written in pieces of any size, the bytes are those of one piece: UTF-8
// sequences, a byte-order mark and CR LF pairs fall across reads, runs across chunks.
TEST_F(ConvertCommand, TinyReadsAndChunksGiveTheSameBytes) {
    std::mt19937 rng(5);
    const std::string pieces[] = {"中", "华人民", "共和国", "行长", "你好", "，", "a", "7",
                                  "\r", "\n",     "\r\n",   "𠀀",   "@$",   " ",  "\t"};
    const char* layouts[] = {"pinyin", "pinyin-hanzi", "pinyin-lines", "pinyin-hanzi-lines"};
    const char* counts[] = {"1", "3", "-2"};
    const char* formats[] = {"html", "tsv", "json"};
    for (int round = 0; round < 60; ++round) {
        std::string input = rng() % 4 == 0 ? "\xEF\xBB\xBF" : "";
        for (int i = 1 + static_cast<int>(rng() % 40); i > 0; --i)
            input += pieces[rng() % std::size(pieces)];
        std::vector<std::string> args = {"--layout", layouts[rng() % std::size(layouts)],
                                         "--per-line", counts[rng() % 3]};
        if (rng() % 2) args = {"--format", formats[rng() % 3]};
        if (rng() % 2) args.push_back("--crlf");
        const Outcome whole = Run(args, input);
        ASSERT_EQ(whole.code, 0) << whole.err;
        quillet::cli::StreamSizes sizes;
        sizes.readBytes = 1 + rng() % 7;
        sizes.chunkUnits = 1 + rng() % 16;
        const Outcome pieced = Run(args, input, sizes);
        ASSERT_EQ(pieced.code, 0) << pieced.err;
        ASSERT_EQ(pieced.out, whole.out) << "reads of " << sizes.readBytes << ", chunks of "
                                         << sizes.chunkUnits << " on " << input;
    }
}

// The hanzi beyond U+4E00..U+9FA5 in every format: 〇, Extension A, a compatibility ideograph
// and one of the supplementary planes, that one cut by the 64 KB read (its four UTF-8 bytes
// start two bytes before it ends).
TEST_F(ConvertCommand, ExtensionHanziInEveryFormatAcrossAReadBoundary) {
    const std::string before(65536 - 2, 'a');
    const std::string input = before + "𠀀〇㐀豈";
    struct Case {
        std::vector<std::string> args;
        std::string expected;  // what follows the other text
    };
    const Case cases[] = {
        {{}, "Hē Líng Qiū Qǐ "},
        {{"--layout", "pinyin-hanzi", "--per-line", "4"},
         "Hē\tLíng\tQiū\tQǐ\n" + before + "𠀀\t〇\t㐀\t豈\t"},
        {{"--format", "tsv"}, "\t\n𠀀\tHē\n〇\tLíng\n㐀\tQiū\n豈\tQǐ\n"},
        {{"--format", "json"},
         "\", \"pinyin\": \"\"},\n{\"text\": \"𠀀\", \"pinyin\": \"Hē\"},\n"
         "{\"text\": \"〇\", \"pinyin\": \"Líng\"},\n{\"text\": \"㐀\", \"pinyin\": "
         "\"Qiū\"},\n{\"text\": \"豈\", \"pinyin\": \"Qǐ\"}\n]\n"},
        {{"--format", "html"},
         "<ruby>𠀀<rt>Hē</rt></ruby><ruby>〇<rt>Líng</rt></ruby><ruby>㐀<rt>Qiū</rt></ruby>"
         "<ruby>豈<rt>Qǐ</rt></ruby></p>"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args, input);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(c.expected), std::string::npos)
            << ::testing::PrintToString(c.args) << ": " << r.out.substr(r.out.size() - 300);
        quillet::cli::StreamSizes sizes;
        sizes.readBytes = 3;
        sizes.chunkUnits = 5;
        EXPECT_EQ(Run(c.args, input, sizes).out, r.out) << ::testing::PrintToString(c.args);
    }
}

// The formats of annotated runs on a fixture with a poem, a dialogue with quotes, Latin
// letters and digits, empty lines and characters outside the tables. With
// QUILLET_UPDATE_GOLDEN=1 in the environment the test writes the files anew instead (check
// the difference with git before committing it).
TEST_F(ConvertCommand, RunFormatsMatchTheirGoldenFiles) {
    const fs::path golden = QUILLET_GOLDEN_DIR;
    const char* update = std::getenv("QUILLET_UPDATE_GOLDEN");
    const std::string source = (golden / "annotated.txt").string();
    struct Case {
        std::vector<std::string> args;
        const char* file;
    };
    // The page with settings: a title line, the sizes, even columns, centred lines and tone
    // classes (tone numbers give the classes as marks do; the neutral tone is t0).
    const Case cases[] = {
        {{"--format", "html", source}, "annotated.html"},
        {{"--format", "tsv", source}, "annotated.tsv"},
        {{"--format", "json", source}, "annotated.json"},
        {{"--format", "html", "--title", "静夜思 <李白>", "--hanzi-size", "32", "--pinyin-size",
          "16", "--even-columns", "--centre", "--tone-colours", source},
         "annotated-settings.html"},
        {{"--format", "html", "--tone", "number", "--tone-colours", source},
         "annotated-tone-numbers.html"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        const fs::path file = golden / c.file;
        if (update && std::string_view(update) == "1") {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << r.out;
            continue;
        }
        EXPECT_EQ(r.out, Slurp(file)) << c.file;
    }
}

// The options of the syllables apply to the runs; a line break in the text of a run is an LF,
// or CR LF with --crlf, as in the text format, and the lines of tsv end so too. The page is
// the same either way.
TEST_F(ConvertCommand, RunFormatsLineBreaksAndOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string input, expected;
    };
    const Case cases[] = {
        {{"--format", "tsv"}, "你\r\n好\r", "你\tNǐ\n\\n\t\n好\tHǎo\n\\n\t\n"},
        {{"--format", "tsv", "--crlf"}, "你\n好", "你\tNǐ\r\n\\r\\n\t\r\n好\tHǎo\r\n"},
        {{"--format", "json"},
         "你\r\n",
         "[\n{\"text\": \"你\", \"pinyin\": \"Nǐ\"},\n"
         "{\"text\": \"\\n\", \"pinyin\": \"\"}\n]\n"},
        {{"--format", "json", "--crlf"}, "\n", "[\n{\"text\": \"\\r\\n\", \"pinyin\": \"\"}\n]\n"},
        {{"--format", "tsv", "--tone", "plain", "--case", "upper", "--yi-bu", "original"},
         "不去a",
         "不\tBU\n去\tQU\na\t\n"},
        {{"--format", "tsv", "--case", "lower"}, "不去", "不\tbú\n去\tqù\n"},
        {{"--format", "json"}, "", "[]\n"},
        {{"--format", "tsv"}, "", ""},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args, c.input);
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_EQ(r.out, c.expected) << ::testing::PrintToString(c.args) << " on " << c.input;
    }
    const std::string page = Run({"--format", "html"}, "你\r\n好\n").out;
    EXPECT_NE(page.find("<ruby>你<rt>Nǐ</rt></ruby><br><ruby>好<rt>Hǎo</rt></ruby></p>"),
              std::string::npos)
        << page;
    EXPECT_EQ(Run({"--format", "html", "--crlf"}, "你\r\n好\n").out, page);
    // The title: the input file's name, or --title; escaped.
    Write("a&b.txt", "你");
    EXPECT_NE(Run({"--format", "html", "a&b.txt"}).out.find("<title>a&amp;b.txt</title>"),
              std::string::npos);
    EXPECT_NE(Run({"--format", "html", "--title", "<静夜思>"}, "")
                  .out.find("<title>&lt;静夜思&gt;</title>"),
              std::string::npos);
}

// --readings: every reading of each hanzi beside its syllable, in the tone style and letter
// case of the syllable (the syllable itself among them); runs of other text as without it.
TEST_F(ConvertCommand, ReadingsFollowTheRunsStyle) {
    struct Case {
        std::vector<std::string> args;
        std::string input, expected;
    };
    const Case cases[] = {
        {{"--format", "json", "--readings"},
         "行a",
         "[\n{\"text\": \"行\", \"pinyin\": \"Xíng\", \"readings\": [\"Xíng\", \"Háng\", "
         "\"Hàng\", \"Héng\", \"Heng\", \"Xìng\"]},\n{\"text\": \"a\", \"pinyin\": \"\"}\n]\n"},
        {{"--format", "json", "--readings", "--tone", "number", "--neutral", "5", "--case",
          "lower"},
         "了",
         "[\n{\"text\": \"了\", \"pinyin\": \"le5\", \"readings\": [\"le5\", \"liao3\", "
         "\"liao4\"]}\n]\n"},
        // The capital of the tables: none on a marked first letter (ài), always without marks.
        {{"--format", "tsv", "--readings"}, "爱 女", "爱\tài\tài\n \t\n女\tNǚ\tNǚ Nü Rǔ Nǜ\n"},
        {{"--format", "tsv", "--readings", "--tone", "plain", "--u-as", "v", "--case", "upper"},
         "女爱\n",
         "女\tNV\tNV RU\n爱\tAI\tAI\n\\n\t\n"},
        {{"--format", "tsv", "--readings", "--tone", "number", "--crlf"},
         "儿",
         "儿\tEr\tEr er2 Ren2\r\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args, c.input);
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_EQ(r.out, c.expected) << ::testing::PrintToString(c.args) << " on " << c.input;
    }
    // Each line of tsv is the line without --readings, plus for a hanzi a third column that
    // holds its syllable, in every tone style and letter case.
    const std::string text = "一行人走了过去，不对。他说：\"你好！\"\nOK 2个女儿还了书";
    const std::vector<std::vector<std::string>> styles = {
        {},
        {"--tone", "plain", "--u-as", "v"},
        {"--tone", "number", "--case", "upper"},
        {"--case", "lower", "--yi-bu", "original"}};
    for (std::vector<std::string> args : styles) {
        args.insert(args.end(), {"--format", "tsv"});
        const std::string plain = Run(args, text).out;
        args.push_back("--readings");
        std::istringstream with(Run(args, text).out);
        std::string rebuilt, line;
        int hanzi = 0;
        while (std::getline(with, line)) {
            const std::size_t first = line.find('\t'), second = line.find('\t', first + 1);
            if (second != std::string::npos) {
                std::istringstream readings(line.substr(second + 1));
                const std::vector<std::string> list{std::istream_iterator<std::string>(readings),
                                                    std::istream_iterator<std::string>()};
                const std::string syllable = line.substr(first + 1, second - first - 1);
                EXPECT_NE(std::find(list.begin(), list.end(), syllable), list.end()) << line;
                line.erase(second);
                ++hanzi;
            }
            rebuilt += line + "\n";
        }
        EXPECT_EQ(rebuilt, plain) << ::testing::PrintToString(args);
        EXPECT_EQ(hanzi, 19) << ::testing::PrintToString(args);
    }
}

// "@", "$", the tables' marker text " @$" and U+FFFF, which the passes write after each
// syllable, are the user's text in every format and layout: every character of the input
// comes out, next to hanzi, words and line breaks too, whatever the reads and chunks.
TEST_F(ConvertCommand, EverySourceCharacterReachesTheResult) {
    struct Case {
        std::vector<std::string> args;
        std::string input, expected;
    };
    const std::string mark = "\xEF\xBF\xBF";  // U+FFFF
    const Case cases[] = {
        {{}, "a@$b\n", "a@$b\n"},
        {{}, "@", "@"},
        {{}, "$", "$"},
        {{}, "$@", "$@"},
        {{}, "中@$文", "Zhōng @$Wén "},
        {{"--layout", "pinyin-hanzi"}, "中@$文", "Zhōng\t@$Wén\t\n中\t@$文\t"},
        {{}, "中 @$文 @$", "Zhōng  @$Wén  @$"},
        {{"--layout", "pinyin-hanzi"}, "中 @$文 @$", "Zhōng\t @$Wén\t @$\n中\t @$文\t @$"},
        {{"--layout", "pinyin-hanzi"}, "@$中华@$\n$@", "@$Zhōng\tHuá\t@$\n$@\n@$中\t华\t@$\n$@"},
        {{"--layout", "pinyin-hanzi", "--per-line", "1"}, "中@$", "Zhōng\n中\t\n@$\n@$"},
        {{}, "中" + mark + "文 " + mark, "Zhōng " + mark + "Wén  " + mark},
        {{"--layout", "pinyin-hanzi"},
         "中 " + mark + "文" + mark,
         "Zhōng\t " + mark + "Wén\t" + mark + "\n中\t " + mark + "文\t" + mark},
        {{"--tone", "number"},
         "a" + mark + "中 @$国 " + mark,
         "a" + mark + "Zhong1  @$Guo2  " + mark},
        {{"--format", "tsv"}, "中@$文", "中\tZhōng\n@$\t\n文\tWén\n"},
        {{"--format", "tsv"}, "@$ " + mark + "中", "@$ " + mark + "\t\n中\tZhōng\n"},
        {{"--format", "json"},
         "中@$",
         "[\n{\"text\": \"中\", \"pinyin\": \"Zhōng\"},\n{\"text\": \"@$\", \"pinyin\": "
         "\"\"}\n]\n"},
    };
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(c.args) + " on " + c.input;
        const Outcome whole = Run(c.args, c.input);
        EXPECT_EQ(whole.code, 0) << what << "\n" << whole.err;
        EXPECT_EQ(whole.out, c.expected) << what;
        quillet::cli::StreamSizes sizes;
        sizes.readBytes = 1;
        sizes.chunkUnits = 1;
        EXPECT_EQ(Run(c.args, c.input, sizes).out, c.expected) << what << ", in pieces";
    }
    // The page keeps "@$"; U+FFFF, a noncharacter that HTML does not allow, is written as U+FFFD
    // like the control characters.
    const std::string page = Run({"--format", "html"}, "中@$文 " + mark).out;
    EXPECT_NE(page.find("<ruby>中<rt>Zhōng</rt></ruby>@$<ruby>文<rt>Wén</rt></ruby> \uFFFD"),
              std::string::npos)
        << page;
}

// A run with no character to cut at is refused once it grows past the limit, while reading;
// the same amount of text with places to cut goes through. A bad byte after output was written
// fails the run too; the -o file is then left as it was.
TEST_F(ConvertCommand, RefusesWhatCannotBeConvertedInPieces) {
    quillet::cli::StreamSizes sizes;
    sizes.readBytes = 16;
    sizes.chunkUnits = 8;
    sizes.maxRunUnits = 300;
    std::string run, cut;
    for (int i = 0; i < 200; ++i) run += "中华";
    for (int i = 0; i < 200; ++i) cut += "中华，";

    Outcome r = Run({}, run, sizes);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "quillet-convert: standard input is too long to convert: more than 300 characters "
              "in a row that all occur in dictionary words, with no other character between "
              "them where the text could be split\n");
    r = Run({}, cut, sizes);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, Run({}, cut).out);

    const std::string bad = cut + "\xFF";
    r = Run({}, bad, sizes);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quillet-convert: standard input is not valid UTF-8 (bad byte at offset " +
                         std::to_string(cut.size()) + ")\n");
    EXPECT_FALSE(r.out.empty());  // written as it was produced
    Write("out.txt", "old");
    r = Run({"-o", "out.txt"}, bad, sizes);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Slurp("out.txt"), "old");
    EXPECT_EQ(Listing(), std::set<std::string>{"out.txt"});
}

// The limit counts the run itself: the character before it, where the text was last cut, is
// not part of it, whatever that character is and whatever came before it.
TEST_F(ConvertCommand, RunLimitCountsOnlyTheRun) {
    quillet::cli::StreamSizes sizes;
    sizes.readBytes = 16;
    sizes.chunkUnits = 8;
    sizes.maxRunUnits = 300;
    auto run = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "中";
        return s;
    };
    // What stands before the run, and the arguments (the formats other than text hold their
    // runs in the same way).
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},  {"a", {}},          {"\r\n", {}},
        {"𝐀", {}}, {"中华，\r\n", {}}, {"，", {"--format", "tsv"}},
    };
    for (const auto& [before, args] : cases) {
        const std::string at = before + run(300);
        const Outcome r = Run(args, at, sizes);
        EXPECT_EQ(r.code, 0) << "before: " << before << "\n" << r.err;
        EXPECT_EQ(r.out, Run(args, at).out) << "before: " << before;
        EXPECT_EQ(Run(args, before + run(301), sizes).code, 1) << "before: " << before;
    }
}

TEST_F(ConvertCommand, StandardInputThatCannotBeRead) {
    std::ostringstream out, err;
    EXPECT_EQ(RunConvertCommand({}, -1, out, err), 1);
    EXPECT_EQ(err.str(),
              "quillet-convert: cannot read standard input: it is closed or not open for "
              "reading\n");

    const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    err.str("");
    EXPECT_EQ(RunConvertCommand({"-"}, folder, out, err), 1);
    ::close(folder);
    EXPECT_EQ(err.str(), "quillet-convert: cannot read standard input: Is a directory\n");
    EXPECT_TRUE(out.str().empty());
}

TEST_F(ConvertCommand, HelpAndVersionFailWhenTheyCannotBeWritten) {
    for (const char* arg : {"--help", "-h", "--version"}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunConvertCommand({arg}, -1, out, err), 0) << arg;
        EXPECT_NE(out.str().find("quillet-convert"), std::string::npos) << arg;

        std::ofstream full("/dev/full");
        ASSERT_TRUE(full.is_open());
        err.str("");
        EXPECT_EQ(RunConvertCommand({arg}, -1, full, err), 1) << arg;
        EXPECT_EQ(err.str(), "quillet-convert: cannot write standard output\n") << arg;
    }
    std::ofstream full("/dev/full");
    std::ostringstream err;
    EXPECT_EQ(Run({"--version", "--bogus"}).code, 0);  // the first of them decides
    EXPECT_EQ(RunConvertCommand({}, -1, full, err), 1);
}

// Every kind of -o target: what is written, what stays, and that no temporary file is left.
// `userMayNotWrite` picks the cases of files and folders the user may not write.
void ConvertCommand::RunOutputTargetCases(bool userMayNotWrite) {
    const std::string result = "Zhōng Guó ";
    std::thread reader;
    std::string fifoData;
    auto expectRegular = [&](const fs::path& p, const std::string& content, fs::perms perms) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p))) << p;
        EXPECT_EQ(Slurp(p), content) << p;
        EXPECT_EQ(Perms(p), perms) << p;
    };
    constexpr auto k644 = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::others_read;
    constexpr auto k600 = fs::perms::owner_read | fs::perms::owner_write;
    constexpr auto k444 = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

    struct Case {
        const char* kind;
        std::function<std::string()> setUp;  // prepares the folder, gives the -o argument
        std::function<void(const Outcome&)> check;
        int code = 0;
        const char* message = "";  // part of the message, after "cannot write TARGET"
        std::set<std::string> created = {};
        bool userMayNotWrite = false;  // shows only when not root: root may write anything
        bool rootOnly = false;         // only root may give a file to another user
        std::string input = "中国";
    };
    const Case cases[] = {
        {.kind = "new file",
         .setUp = [] { return "out.txt"; },
         .check = [&](const Outcome&) { expectRegular("out.txt", result, k644); },
         .created = {"out.txt"}},
        {.kind = "regular file with mode 600",
         .setUp =
             [] {
                 Write("out.txt", "old");
                 fs::permissions("out.txt", k600);
                 return "out.txt";
             },
         .check = [&](const Outcome&) { expectRegular("out.txt", result, k600); }},
        {.kind = "file of another user, which root replaces keeping its owner",
         .setUp =
             [] {
                 Write("out.txt", "old");
                 EXPECT_EQ(::chown("out.txt", 65534, 65534), 0);
                 return "out.txt";
             },
         .check =
             [&](const Outcome&) {
                 struct stat st {};
                 ASSERT_EQ(::stat("out.txt", &st), 0);
                 EXPECT_EQ(st.st_uid, 65534u);
                 EXPECT_EQ(st.st_gid, 65534u);
                 expectRegular("out.txt", result, k644);
             },
         .rootOnly = true},
        {.kind = "symbolic link, written through",
         .setUp =
             [] {
                 fs::create_directory("real");
                 Write("real/file.txt", "old");
                 fs::permissions("real/file.txt", k444 | fs::perms::owner_write);
                 fs::create_symlink("real/file.txt", "out.txt");
                 return "out.txt";
             },
         .check =
             [&](const Outcome&) {
                 EXPECT_EQ(fs::read_symlink("out.txt"), "real/file.txt");
                 expectRegular("real/file.txt", result, k644);
             }},
        {.kind = "dangling symbolic link, creating the file it names",
         .setUp =
             [] {
                 fs::create_directory("real");
                 fs::create_symlink("../real/new.txt", "real/link");
                 fs::create_symlink("real/link", "out.txt");
                 return "out.txt";
             },
         .check = [&](const Outcome&) { expectRegular("real/new.txt", result, k644); },
         .created = {"real/new.txt"}},
        {.kind = "hard link",
         .setUp =
             [] {
                 Write("other-name.txt", "old content, longer than the new one");
                 fs::create_hard_link("other-name.txt", "out.txt");
                 return "out.txt";
             },
         .check =
             [&](const Outcome&) {
                 EXPECT_EQ(fs::hard_link_count("out.txt"), 2u);
                 EXPECT_TRUE(fs::equivalent("out.txt", "other-name.txt"));
                 EXPECT_EQ(Slurp("other-name.txt"), result);
             }},
        {.kind = "FIFO",
         .setUp =
             [&] {
                 EXPECT_EQ(::mkfifo("out.fifo", 0600), 0);
                 reader = std::thread([&] { fifoData = Slurp(dir_ / "out.fifo"); });
                 return "out.fifo";
             },
         .check =
             [&](const Outcome&) {
                 // Lets the reader end should the command not have opened the FIFO.
                 const int w = ::open("out.fifo", O_WRONLY | O_NONBLOCK);
                 if (w >= 0) ::close(w);
                 reader.join();
                 EXPECT_EQ(fifoData, result);
                 EXPECT_TRUE(fs::is_fifo(fs::symlink_status("out.fifo")));
             }},
        {.kind = "character device (through a link to /dev/null)",
         .setUp =
             [] {
                 fs::create_symlink("/dev/null", "null");
                 return "null";
             },
         .check =
             [&](const Outcome&) {
                 EXPECT_EQ(fs::read_symlink("null"), "/dev/null");
                 EXPECT_TRUE(fs::is_character_file("/dev/null"));
             }},
        {.kind = "link planted at the old fixed temporary name",
         .setUp =
             [] {
                 Write("victim.txt", "victim");
                 Write("out.txt", "old");
                 fs::create_symlink("victim.txt", "out.txt.quillet-tmp");
                 return "out.txt";
             },
         .check =
             [&](const Outcome&) {
                 EXPECT_EQ(Slurp("victim.txt"), "victim");
                 EXPECT_EQ(fs::read_symlink("out.txt.quillet-tmp"), "victim.txt");
                 expectRegular("out.txt", result, k644);
             }},
        {.kind = "file at the old fixed temporary name",
         .setUp =
             [] {
                 Write("out.txt.quillet-tmp", "keep");
                 return "out.txt";
             },
         .check =
             [&](const Outcome&) {
                 EXPECT_EQ(Slurp("out.txt.quillet-tmp"), "keep");
                 expectRegular("out.txt", result, k644);
             },
         .created = {"out.txt"}},
        {.kind = "standard output",
         .setUp = [] { return "-"; },
         .check = [&](const Outcome& r) { EXPECT_EQ(r.out, result); }},
        {.kind = "invalid input over an existing file",
         .setUp =
             [] {
                 Write("out.txt", "old");
                 return "out.txt";
             },
         .check = [&](const Outcome&) { expectRegular("out.txt", "old", k644); },
         .code = 1,
         .input = "\xFF"},
        {.kind = "folder that does not exist",
         .setUp = [] { return "missing/out.txt"; },
         .check = [](const Outcome&) {},
         .code = 1,
         .message = ": No such file or directory"},
        {.kind = "file name with a slash after it",
         .setUp =
             [] {
                 Write("file.txt", "old");
                 return "file.txt/";
             },
         .check = [&](const Outcome&) { expectRegular("file.txt", "old", k644); },
         .code = 1,
         .message = ": Not a directory"},
        {.kind = "missing name with a slash after it",
         .setUp = [] { return "missing/"; },
         .check = [](const Outcome&) {},
         .code = 1,
         .message = ": No such file or directory"},
        {.kind = "a folder itself",
         .setUp =
             [] {
                 fs::create_directory("sub");
                 return "sub";
             },
         .check = [](const Outcome&) {},
         .code = 1,
         .message = ": Is a directory"},
        {.kind = "file in a folder that cannot be written",
         .setUp =
             [] {
                 fs::create_directory("locked");
                 Write("locked/out.txt", "old");
                 fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
                 return "locked/out.txt";
             },
         .check =
             [&](const Outcome&) {
                 fs::permissions("locked", fs::perms::owner_all);
                 expectRegular("locked/out.txt", "old", k644);
             },
         .code = 1,
         .message = ": cannot create a temporary file in locked: Permission denied",
         .userMayNotWrite = true},
        {.kind = "hard-linked file in a folder that cannot be written",
         .setUp =
             [] {
                 fs::create_directory("locked");
                 Write("locked/out.txt", "old");
                 fs::create_hard_link("locked/out.txt", "other-name.txt");
                 fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
                 return "locked/out.txt";
             },
         .check =
             [&](const Outcome&) {
                 fs::permissions("locked", fs::perms::owner_all);
                 EXPECT_EQ(Slurp("other-name.txt"), "old");
             },
         .code = 1,
         .message = ": cannot create a temporary file in locked: Permission denied",
         .userMayNotWrite = true},
        {.kind = "read-only file in a folder that can be written",
         .setUp =
             [] {
                 Write("out.txt", "old");
                 fs::permissions("out.txt", k444);
                 return "out.txt";
             },
         .check = [&](const Outcome&) { expectRegular("out.txt", "old", k444); },
         .code = 1,
         .message = ": Permission denied",
         .userMayNotWrite = true},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.userMayNotWrite != userMayNotWrite) continue;
        if (c.rootOnly && ::geteuid() != 0) continue;
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        const std::string target = c.setUp();
        std::set<std::string> expected = Listing();
        expected.insert(c.created.begin(), c.created.end());

        const Outcome r = Run({"-o", target}, c.input);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == 0) {
            EXPECT_EQ(r.err, "");
        }
        if (*c.message) {
            EXPECT_EQ(r.err, "quillet-convert: cannot write " + target + c.message + "\n");
        }
        if (target != "-") {
            EXPECT_EQ(r.out, "");
        }
        c.check(r);
        EXPECT_EQ(Listing(), expected);  // nothing else created, no temporary file left
    }
}

TEST_F(ConvertCommand, OutputTargets) { RunOutputTargetCases(false); }

TEST_F(ConvertCommand, OutputTargetsTheUserMayNotWrite) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file and folder";
    RunOutputTargetCases(true);
}

}  // namespace

// --names in each format: the surnames at the start of each name read as surnames, the rest
// as without it, and a --user-dict row before the surname table.
TEST_F(ConvertCommand, NamesInEveryFormat) {
    Write("d.txt", "单田 dān tián\n");
    const std::string source = "单田芳、尉迟恭\n曾国藩 张曾";
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--names", "--per-line", "20"},
         "Shàn Tián Fāng 、Yù Chí Gōng \nZēng Guó Fān  Zhāng Céng "},
        {{"--per-line", "20"}, "Dān Tián Fāng 、Yù Chí Gōng \nZēng Guó Fān  Zhāng Céng "},
        {{"--names", "--user-dict", "d.txt", "--tone", "number", "--per-line", "20"},
         "Dan1 Tian2 Fang1 、Yu4 Chi2 Gong1 \nZeng1 Guo2 Fan1  Zhang1 Ceng2 "},
        {{"--names", "--format", "initials"}, "stf、ycg\nzgf zc"},
        {{"--names", "--format", "tsv", "--case", "lower"},
         "单\tshàn\n田\ttián\n芳\tfāng\n、\t\n尉\tyù\n迟\tchí\n恭\tgōng\n\\n\t\n曾\tzēng\n国\tguó\n"
         "藩\tfān\n \t\n张\tzhāng\n曾\tcéng\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args, source);
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_EQ(r.out, c.expected) << ::testing::PrintToString(c.args);
    }
    const std::string page = Run({"--names", "--format", "html"}, "解缙").out;
    EXPECT_NE(page.find("<ruby>解<rt>Xiè</rt></ruby><ruby>缙<rt>Jìn</rt></ruby>"),
              std::string::npos)
        << page;
}

TEST_F(ConvertCommand, UserDictionariesReadFirstInEveryFormat) {
    Write("d.txt", "# 我的读音\n一行人 yī xíng rén\n还书 huan2 shu1\n还 huán\n");
    Write("later.txt", "还书 hai2 shu1\n");
    const std::string source = "一行人走了过去。还是还书，一个\n";
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        // The row's own tone on 一 stays; the 一/不 step changes the 一 no row reads; a
        // one-hanzi row leaves the word 还是 alone.
        {{"--user-dict", "d.txt"}, "Yī Xíng Rén Zǒu Le Guò Qù 。Hái Shì Huán Shū ，Yí Gè \n"},
        {{"--user-dict", "d.txt", "--tone", "number", "--case", "lower"},
         "yi1 xing2 ren2 zou3 le guo4 qu4 。hai2 shi4 huan2 shu1 ，yi2 ge4 \n"},
        // A later file's row wins.
        {{"--user-dict", "d.txt", "--user-dict", "later.txt", "--tone", "plain"},
         "Yi Xing Ren Zou Le Guo Qu 。Hai Shi Hai Shu ，Yi Ge \n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--per-line", "20"});
        const Outcome r = Run(args, source);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.expected);
    }
    const std::string tsv = Run({"--user-dict", "d.txt", "--format", "tsv"}, source).out;
    EXPECT_NE(tsv.find("一\tYī\n行\tXíng\n人\tRén\n"), std::string::npos) << tsv;
    const std::string json = Run({"--user-dict", "d.txt", "--format", "json"}, source).out;
    EXPECT_NE(json.find(R"({"text": "还", "pinyin": "Huán"})"), std::string::npos) << json;
    const std::string html = Run({"--user-dict", "d.txt", "--format", "html"}, source).out;
    EXPECT_NE(html.find("Xíng"), std::string::npos);
    const std::string hanzi =
        Run({"--user-dict", "d.txt", "--layout", "pinyin-hanzi"}, "一行人\n").out;
    EXPECT_EQ(hanzi, "Yī\tXíng\tRén\t\n\n一\t行\t人\t\n");
}

TEST_F(ConvertCommand, BadUserDictionaryIsRefused) {
    std::string rows;
    for (int i = 0; i < 12; ++i) rows += "好 hao9\n";
    Write("bad.txt", "一行人 yī xíng\n" + rows);
    Outcome r = Run({"--user-dict", "bad.txt"}, "一行人");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("bad.txt:1: 3 hanzi but 2 syllables\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bad.txt:10: \"hao9\" is not a pinyin syllable\n"), std::string::npos);
    EXPECT_EQ(r.err.find("bad.txt:11:"), std::string::npos);  // ten listed, then a count
    EXPECT_NE(r.err.find("bad.txt: 3 more bad rows\n"), std::string::npos) << r.err;

    Write("latin1.txt", "\xE9");
    r = Run({"--user-dict", "latin1.txt"}, "一");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("latin1.txt: not valid UTF-8"), std::string::npos) << r.err;
    r = Run({"--user-dict", "missing.txt"}, "一");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot read missing.txt"), std::string::npos) << r.err;
    EXPECT_EQ(Run({"--user-dict"}, "一").code, 2);
}
