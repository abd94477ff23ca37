// The image compiled into the programs at build time against the text tables it is compiled
// from: the same bytes, the same conversions, and the build step that refuses damaged tables.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "dictionary/ExtensionTable.h"
#include "dictionary/HanziReadingsTable.h"
#include "dictionary/LoadTable.h"
#include "dictionary/SurnameTable.h"
#include "dictionary/TableChecks.h"
#include "engine/ConvertText.h"
#include "engine/MarkingPasses.h"
#include "engine/TableImage.h"
#include "resources/EmbeddedResources.h"
#include "support/FileBytes.h"
#include "support/TableImages.h"
#include "tables/ShippedTables.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

class TableImageOfShippedTables : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dictionary_ = new PinyinDictionary;
        ASSERT_TRUE(LoadPinyinDictionary(*dictionary_).empty());
        compiled_ = new MarkingPasses(*dictionary_);
        std::vector<HanziReadingRow> rows;
        const auto problems = LoadHanziReadings(*dictionary_, rows);
        // The streamed message is evaluated only when the check fails, so front() is reached only
        // when the list of problems is not empty; only the first problem is shown.
        EXPECT_TRUE(problems.empty()) << problems.front();
        readings_ = new HanziReadings(rows);
    }
    // Deletes in the reverse order of creation in SetUpTestSuite, so dictionary_, from which the
    // other two were built, goes last.
    static void TearDownTestSuite() {
        delete readings_;
        delete compiled_;
        delete dictionary_;
    }
    // Records a failure when opening gives an error text, but dereferences passes either way, so
    // each test first asserts that OpenShippedTables().passes is not null.
    static const MarkingPasses& Opened() {
        const ShippedTables& tables = OpenShippedTables();
        EXPECT_EQ(tables.error, "");
        return *tables.passes;
    }
    static PinyinDictionary* dictionary_;
    static MarkingPasses* compiled_;
    static HanziReadings* readings_;
};
PinyinDictionary* TableImageOfShippedTables::dictionary_ = nullptr;
MarkingPasses* TableImageOfShippedTables::compiled_ = nullptr;
HanziReadings* TableImageOfShippedTables::readings_ = nullptr;

// The bytes Write produces from the passes and readings built from the text tables must equal the
// embedded image, and the opened image must classify every 16-bit code unit as a key character
// exactly as the compiled passes do.
TEST_F(TableImageOfShippedTables, IsTheImageOfTheTextTables) {
    const auto written = TableImage::Write(*compiled_, *readings_);
    const auto shipped = ShippedTableImage();
    // Sizes are asserted first because std::equal with a single end iterator reads as many bytes
    // of shipped as written has.
    ASSERT_EQ(written.size(), shipped.size());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), shipped.begin()));
    ASSERT_NE(OpenShippedTables().passes, nullptr);
    // Runs over all 65536 char16_t values, lone surrogates included; the ASSERT stops at the first
    // disagreement and names the code unit.
    for (std::uint32_t c = 0; c < 0x10000; ++c)
        ASSERT_EQ(Opened().IsKeyChar(static_cast<char16_t>(c)),
                  compiled_->IsKeyChar(static_cast<char16_t>(c)))
            << c;
}

// Every hanzi of the tables has readings in the shipped image, each a Hanyu Pinyin syllable in
// lower case, none twice, among them the hanzi's single-character reading and every reading a
// word row gives it; a character the tables do not read has none.
TEST_F(TableImageOfShippedTables, EveryHanziHasItsReadings) {
    const HanziReadings* shipped = OpenShippedReadings();
    ASSERT_NE(shipped, nullptr);
    const PinyinDictionary& d = *dictionary_;
    // The image holds one reading list for each DistinctWord row.
    EXPECT_EQ(shipped->size(), d.DistinctWord.size());
    // Lowers only the first code unit and only for ASCII A to Z, so "Zhōng" becomes "zhōng" while
    // a marked capital vowel stays as it is; the copy is taken by value, so the caller's string is
    // untouched.
    auto lowered = [](std::u16string s) {
        if (s[0] >= u'A' && s[0] <= u'Z') s[0] = static_cast<char16_t>(s[0] + 32);
        return s;
    };
    // True when the lowered syllable is among the readings the image lists for the hanzi.
    auto holds = [&](char16_t hanzi, const std::u16string& syllable) {
        const auto list = shipped->Of(hanzi);
        return std::find(list.begin(), list.end(), lowered(syllable)) != list.end();
    };
    for (std::size_t i = 0; i < d.DistinctWord.size(); ++i) {
        // Only the first code unit of each DistinctWord row is taken as its hanzi.
        const char16_t hanzi = d.DistinctWord[i][0];
        const auto list = shipped->Of(hanzi);
        ASSERT_FALSE(list.empty()) << i;
        for (std::size_t k = 0; k < list.size(); ++k) {
            ASSERT_TRUE(IsLowerTonedSyllable(list[k])) << i;
            // Searches only the entries before k, so the search stops at begin() + k exactly when
            // list[k] has not appeared earlier; a repeated reading makes it stop sooner.
            ASSERT_EQ(std::find(list.begin(), list.begin() + k, list[k]), list.begin() + k) << i;
        }
        // OnlyWordPYSD[i] is the single-character reading on the same row as DistinctWord[i].
        ASSERT_TRUE(holds(hanzi, d.OnlyWordPYSD[i])) << i;
    }
    for (std::size_t w = 0; w < d.MuchWord.size(); ++w) {
        // Each syllable in a word reading is followed by " @$", and the loop consumes one syllable
        // per code unit of the word; for a reading "a @$b @$" of a two-hanzi word, the first hanzi
        // must hold "a" and the second "b".
        std::u16string_view reading = d.MuchWordPYSD[w];
        for (const char16_t hanzi : d.MuchWord[w]) {
            const std::size_t end = reading.find(u" @$");
            ASSERT_TRUE(holds(hanzi, std::u16string(reading.substr(0, end)))) << w;
            reading.remove_prefix(end + 3);
        }
    }
    // Everyday readings first.
    EXPECT_EQ(shipped->Of(U'行').front(), u"xíng");
    EXPECT_EQ(shipped->Of(U'了').front(), u"le");
    for (const char32_t other : {U'a', U'\u3400', U'\u9FA6', U'\U00020000'})
        EXPECT_TRUE(shipped->Of(other).empty());
}

// The checks of the loader refuse a readings table that would leave a hanzi without the
// readings the tables give it, or hold a reading no syllable spells.
TEST_F(TableImageOfShippedTables, DamagedReadingsTablesAreRefused) {
    // The embedded readings table; every case edits its own copy of good.
    std::span<const std::uint8_t> stored;
    ASSERT_TRUE(FindEmbeddedTable(kReadingsTableName, stored));
    const std::string good(stored.begin(), stored.end());
    // Code page 936 bytes of a few items as they stand in the table.
    const std::string xing = "\xD0\xD0\t", xingReadings = "x\xA8\xAAng";
    // The replacements below find their targets by these bytes, so the test asserts up front that
    // the item stands after a CR LF exactly as written here.
    ASSERT_NE(good.find("\r\n" + xing + xingReadings), std::string::npos);
    // Only the first occurrence of from is replaced; from must be present, since replace throws
    // std::out_of_range when find returns npos.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string table = good;
        table.replace(table.find(from), from.size(), to);
        return table;
    };
    // xingAt is the offset just past the CR LF before the item, and xingItem runs up to the next
    // CR LF: the whole item line without its line end.
    const std::size_t xingAt = good.find("\r\n" + xing) + 2;
    const std::string xingItem = good.substr(xingAt, good.find("\r\n", xingAt) - xingAt);
    struct Case {
        const char* what;
        std::string table;
        const char* message;
    };
    // Each case is the good table with one edit, together with a fragment expected among the
    // loader's messages; "two items swapped" removes the item and appends it after the last line,
    // so it ends up out of order.
    const Case cases[] = {
        {"an item left out", replaced("\r\n" + xingItem, ""), "lacks 1 hanzi of DistinctWord"},
        {"the single-character reading left out", replaced(xing + xingReadings + " ", xing),
         "it lacks xíng, its reading in OnlyWordPYSD"},
        {"a reading of a word left out",
         replaced(xing + xingReadings + " h\xA8\xA2ng", xing + xingReadings),
         "it lacks háng, its reading in the word"},
        {"a capital", replaced(xing + "x", xing + "X"),
         "\"X\xC3\xADng\" is no Hanyu Pinyin syllable in lower case with its tone mark"},
        {"a syllable no table holds", replaced(xing + "x", xing + "f"), "\"f\xC3\xADng\" is no"},
        {"the mark on the wrong vowel", replaced("\xBA\xC3\th\xA8\xA3o", "\xBA\xC3\tha\xA8\xAF"),
         "\"ha\xC7\x92\" is no"},
        {"a reading twice", replaced(xing + xingReadings, xing + xingReadings + " " + xingReadings),
         "it lists x\xC3\xADng twice"},
        {"two items swapped", replaced("\r\n" + xingItem, "") + "\r\n" + xingItem,
         "does not come after the one before it"},
        {"no TAB", replaced(xing, "\xD0\xD0 "), "it has no TAB after its hanzi"},
    };
    // Every edited table must be refused as a whole: the expected message is present, the text
    // starts with the table's name, and no rows are returned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HanziReadingRow> rows;
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(c.table.data()), c.table.size());
        const auto problems = LoadHanziReadings(bytes, *dictionary_, rows);
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
        // rfind with a start position of 0 can only match at position 0, so this tests that the
        // first message begins with the prefix.
        EXPECT_EQ(all.rfind("table HanziReadings ", 0), 0u) << all;
        EXPECT_TRUE(rows.empty());
    }
    std::vector<HanziReadingRow> rows;
    // The unedited bytes load without problems into one row per DistinctWord entry, so the
    // failures above come from the edits alone.
    EXPECT_TRUE(LoadHanziReadings(stored, *dictionary_, rows).empty());
    EXPECT_EQ(rows.size(), dictionary_->DistinctWord.size());
}

// Every word and every hanzi alone (a key between two characters no key holds cannot be part
// of a longer match), through every pass and both layouts.
TEST_F(TableImageOfShippedTables, ConvertsEveryKeyLikeTheTextTables) {
    ASSERT_NE(OpenShippedTables().passes, nullptr);
    for (const auto* keys : {&dictionary_->MuchWord, &dictionary_->DistinctWord}) {
        std::u16string text;
        // Keys are joined by "|", so each key is matched on its own; the keys "ab" and "c" give
        // "ab|c|".
        for (const auto& key : *keys) text += key + u"|";
        // The passes are compared first, and then the full conversion under all four combinations
        // of layout and tone.
        testing::ExpectSameConversions(Opened(), *compiled_, text);
        for (const Display layout : {Display::PinyinOnly, Display::PinyinHanzi}) {
            for (const Tone tone : {Tone::Marked, Tone::Plain}) {
                ConversionOptions options;
                options.DisplayMode = layout;
                options.ToneStyle = tone;
                EXPECT_EQ(ConvertText(Opened(), options, text),
                          ConvertText(*compiled_, options, text));
            }
        }
    }
}

TEST_F(TableImageOfShippedTables, ConvertsRandomTextsLikeTheTextTables) {
    ASSERT_NE(OpenShippedTables().passes, nullptr);
    // A fixed seed produces the same texts on every run, so a failure reported with its round
    // number can be repeated.
    std::mt19937 rng(1213);
    // Returns a uniformly chosen index from 0 to n - 1.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::u16string others[] = {u"a", u"Zh", u"7", u"。", u"\r\n", u"@$", u" ", u"\u3400"};
    const auto& words = dictionary_->MuchWord;
    const auto& hanzi = dictionary_->DistinctWord;
    for (int round = 0; round < 120; ++round) {
        std::u16string text;
        // Each text has 0 to 59 pieces, each of one of four kinds with equal chance; zero pieces
        // gives an empty text.
        for (std::size_t n = pick(60); n > 0; --n) {
            switch (pick(4)) {
                case 0:
                    text += words[pick(words.size())];
                    break;
                case 1:
                    text += hanzi[pick(hanzi.size())];
                    break;
                case 2: {  // two words run together: matches across their boundary
                    const auto& w = words[pick(words.size())];
                    // The last half of one word followed by a whole word; for a word of 3 units,
                    // the substring starts at unit 1, so 2 units remain before the next word.
                    text += w.substr(w.size() / 2) + words[pick(words.size())];
                    break;
                }
                default:
                    text += others[pick(std::size(others))];
            }
        }
        SCOPED_TRACE(round);
        testing::ExpectSameConversions(Opened(), *compiled_, text);
        ConversionOptions options;
        // The options vary with the round: odd rounds use PinyinHanzi, rounds divisible by 3 use
        // plain tones, and ItemsPerLine cycles from 1 to 7; round 6 gives PinyinOnly, Plain and 7.
        options.DisplayMode = round % 2 ? Display::PinyinHanzi : Display::PinyinOnly;
        options.ToneStyle = round % 3 ? Tone::Marked : Tone::Plain;
        options.ItemsPerLine = 1 + round % 7;
        ASSERT_EQ(ConvertText(Opened(), options, text), ConvertText(*compiled_, options, text));
    }
}

// The build step: the shipped tables give the shipped image; a damaged table makes it print
// the messages of the loader and of the passes that refuse it, and fail, writing nothing.
TEST(TableImageTool, CompilesTheShippedTablesAndRefusesDamagedOnes) {
    // The directory is named after the process id, so concurrent runs use different directories;
    // it is removed first in case an earlier run left it behind.
    const fs::path dir =
        fs::temp_directory_path() / ("quillet-tableimage-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The six dictionary tables are written as <name>.txt beside the readings, surname and
    // extension tables; the tool reads this directory and writes the output path it is given.
    std::span<const std::uint8_t> stored[6];
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(FindEmbeddedTable(kTableNames[i], stored[i]));
        testing::WriteFileBytes(dir / (std::string(kTableNames[i]) + ".txt"),
                                std::string(stored[i].begin(), stored[i].end()));
    }
    std::span<const std::uint8_t> readings;
    ASSERT_TRUE(FindEmbeddedTable(kReadingsTableName, readings));
    const fs::path readingsFile = dir / (std::string(kReadingsTableName) + ".txt");
    testing::WriteFileBytes(readingsFile, std::string(readings.begin(), readings.end()));
    std::span<const std::uint8_t> surnames;
    ASSERT_TRUE(FindEmbeddedTable(kSurnameTableName, surnames));
    const fs::path surnamesFile = dir / (std::string(kSurnameTableName) + ".txt");
    testing::WriteFileBytes(surnamesFile, std::string(surnames.begin(), surnames.end()));
    std::span<const std::uint8_t> extension;
    ASSERT_TRUE(FindEmbeddedTable(kExtensionTableName, extension));
    const fs::path extensionFile = dir / (std::string(kExtensionTableName) + ".txt");
    testing::WriteFileBytes(extensionFile, std::string(extension.begin(), extension.end()));
    // Runs the tool through the shell with single-quoted paths and standard error sent to err;
    // returns the exit code, or -1 when the process did not exit normally.
    auto run = [&](std::string& err) {
        const std::string cmd = "'" QUILLET_TABLEIMAGE "' '" + dir.string() + "' '" +
                                (dir / "out.img").string() + "' 2> '" + (dir / "err").string() +
                                "'";
        const int status = std::system(cmd.c_str());
        err = testing::ReadFileBytes(dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string err;
    ASSERT_EQ(run(err), 0) << err;
    const std::string image = testing::ReadFileBytes(dir / "out.img");
    const auto shipped = ShippedTableImage();
    // The four-iterator form of std::equal also requires equal lengths; each char is cast to
    // uint8_t because std::string holds plain char.
    EXPECT_TRUE(
        std::equal(image.begin(), image.end(), shipped.begin(), shipped.end(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    // Removed so that the later runs can show the tool wrote no image.
    fs::remove(dir / "out.img");

    // OnlyWordPY without its last row: the row counts no longer agree.
    std::string onlyWordPY(stored[4].begin(), stored[4].end());
    // Drops everything from the last CR LF onward.
    onlyWordPY.erase(onlyWordPY.rfind("\r\n"));
    testing::WriteFileBytes(dir / "OnlyWordPY.txt", onlyWordPY);
    // The expected standard error is rebuilt in-process from the same damaged bytes: the loader's
    // problems, then those of the passes built from what did load, each line prefixed with the
    // tool's name and "dictionary: ".
    std::span<const std::uint8_t> damaged[6];
    std::copy(std::begin(stored), std::end(stored), damaged);
    damaged[4] = {reinterpret_cast<const std::uint8_t*>(onlyWordPY.data()), onlyWordPY.size()};
    PinyinDictionary d;
    auto problems = LoadPinyinDictionary(d, damaged);
    ASSERT_FALSE(problems.empty());
    const MarkingPasses refused(d);
    problems.insert(problems.end(), refused.Problems().begin(), refused.Problems().end());
    std::string expected;
    for (const auto& p : problems) expected += "quillet_tableimage: dictionary: " + p + "\n";
    EXPECT_EQ(run(err), 1);
    EXPECT_EQ(err, expected);
    // After a refusal neither the image nor its temporary file is left behind.
    EXPECT_FALSE(fs::exists(dir / "out.img"));
    EXPECT_FALSE(fs::exists(dir / "out.img.tmp"));

    // A missing table file is also exit code 1, reported as "cannot read".
    fs::remove(dir / "OnlyWordPY.txt");
    EXPECT_EQ(run(err), 1);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;

    // A readings table with a syllable no table holds: its message, nothing written.
    testing::WriteFileBytes(dir / "OnlyWordPY.txt",
                            std::string(stored[4].begin(), stored[4].end()));
    std::string badReadings(readings.begin(), readings.end());
    // Inserts "qa " right after the first TAB, so it becomes the first reading of item 0; the
    // expected message lists the item's readings with qa first.
    badReadings.insert(badReadings.find('\t') + 1, "qa ");
    testing::WriteFileBytes(readingsFile, badReadings);
    EXPECT_EQ(run(err), 1);
    EXPECT_EQ(err,
              "quillet_tableimage: dictionary: table HanziReadings item 0 (\xE4\xB8\x80 qa "
              "y\xC4\xAB y\xC3\xAC y\xC3\xAD yi): \"qa\" is no Hanyu Pinyin syllable in lower "
              "case with its tone mark\n");
    EXPECT_FALSE(fs::exists(dir / "out.img"));
    fs::remove(readingsFile);
    EXPECT_EQ(run(err), 1);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;

    // A surname table out of order: its message, nothing written.
    testing::WriteFileBytes(readingsFile, std::string(readings.begin(), readings.end()));
    // Two lines with LF line ends, out of code point order; the message names item 1, the second
    // line.
    testing::WriteFileBytes(surnamesFile, "曾\tzēng\n单\tshàn\n");
    EXPECT_EQ(run(err), 1);
    EXPECT_EQ(err,
              "quillet_tableimage: dictionary: table Surnames item 1 (单 shàn): it does not "
              "follow the item before it in code point order\n");
    EXPECT_FALSE(fs::exists(dir / "out.img"));
    fs::remove(surnamesFile);
    EXPECT_EQ(run(err), 1);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;

    testing::WriteFileBytes(surnamesFile, std::string(surnames.begin(), surnames.end()));
    // An extension table whose first two rows changed places: the loader's message.
    std::string swapped(extension.begin(), extension.end());
    // second and third are the offsets where the second and third rows begin; the table is rebuilt
    // as the second row, then the first, then the rest, so rows R0 R1 R2 become R1 R0 R2.
    const std::size_t second = swapped.find("\r\n") + 2, third = swapped.find("\r\n", second) + 2;
    swapped =
        swapped.substr(second, third - second) + swapped.substr(0, second) + swapped.substr(third);
    testing::WriteFileBytes(extensionFile, swapped);
    EXPECT_EQ(run(err), 1);
    EXPECT_EQ(err,
              "quillet_tableimage: dictionary: table ExtensionHanzi row 1 (〇 Ling Líng): is not "
              "after the row before it in code point order\n");
    EXPECT_FALSE(fs::exists(dir / "out.img"));
    fs::remove(extensionFile);
    EXPECT_EQ(run(err), 1);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    // Every file of the test lived in this directory, so removing it cleans up the whole run.
    fs::remove_all(dir);
}

// The shipped image damaged as a disk or a patch might damage it: the program that carries it
// refuses it with the reason and exits 3, whatever a conversion would have done with it.
TEST(DamagedShippedImage, QuilletConvertExits3WithTheReason) {
    using L = testing::ImageLayout;
    const fs::path dir =
        fs::temp_directory_path() / ("quillet-damaged-image-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The header bytes of the image must occur exactly once in the converter's executable, so at
    // marks where the image begins inside it.
    const std::string program = testing::ReadFileBytes(QUILLET_CONVERT);
    const auto shipped = ShippedTableImage();
    const std::string header(shipped.begin(), shipped.begin() + L::kHeaderSize);
    const std::size_t at = program.find(header);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(program.find(header, at + 1), std::string::npos);
    const testing::ImageCopy image(shipped);
    const std::size_t zhong = image.Find(u"Zhōng");  // first in the toned word readings
    ASSERT_NE(zhong, std::string::npos);
    const auto pool = image.Get<std::int32_t>(L::Pass(2) + L::kPool);
    const std::size_t poolRecord = L::Array(image, static_cast<std::size_t>(pool));

    struct Case {
        const char* what;
        std::size_t offset;  // into the image
        std::string bytes;   // written there
    };
    // Returns the raw bytes of the value in host byte order, sizeof value bytes long;
    // std::int32_t{-1} gives four 0xFF bytes.
    auto bytesOf = [](auto value) {
        return std::string(reinterpret_cast<const char*>(&value), sizeof value);
    };
    // Four edits of different kinds, each overwriting bytes at an offset within the image; the
    // expected message is the checksum one for every case.
    const Case cases[] = {
        {"toned character pass without its character table", L::Pass(4) + L::kTable,
         bytesOf(std::int32_t{-1})},
        {"room for 4G units per character", L::Pass(4) + L::kMaxGrowth,
         bytesOf(std::uint64_t{0xFFFFFFFF})},
        {"a hanzi in a word reading", zhong, bytesOf(char16_t{u'中'})},
        {"readings moved by 64 bytes", poolRecord,
         bytesOf(image.Get<std::uint64_t>(poolRecord) + 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = program;
        // Adding at moves an offset within the image to its place in the executable; the
        // replacement has the same length, so nothing else in the program shifts.
        damaged.replace(at + c.offset, c.bytes.size(), c.bytes);
        const fs::path copy = dir / "quillet-convert";
        testing::WriteFileBytes(copy, damaged);
        // Gives the owner read, write and execute permission so the copy can run.
        fs::permissions(copy, fs::perms::owner_all);
        const std::string cmd = "echo 上班中文 | '" + copy.string() + "' > '" +
                                (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        // WEXITSTATUS is meaningful only after a normal exit, hence the ASSERT before it.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_EQ(testing::ReadFileBytes(dir / "out"), "");
        EXPECT_EQ(testing::ReadFileBytes(dir / "err"),
                  "quillet-convert: dictionary: the table image is damaged: its checksum does "
                  "not match its content\n");
    }
    fs::remove_all(dir);
}

// Bytes of the shipped image sampled across all of it, each changed, opened without the
// checksum: the other checks refuse the image, or it converts prose without aborting or
// reading outside the image (the sanitizer build checks that).
TEST(DamagedShippedImage, SampledBytesAreRefusedOrHarmlessWithoutTheChecksum) {
    const auto shipped = ShippedTableImage();
    testing::ImageCopy image(shipped);
    std::u16string probe;
    PinyinDictionary d;
    ASSERT_TRUE(LoadPinyinDictionary(d).empty());
    // Every 97th word followed by a fullwidth comma, then every 31st hanzi: a fixed sample that
    // reaches across both tables.
    for (std::size_t i = 0; i < d.MuchWord.size(); i += 97) probe += d.MuchWord[i] + u"，";
    for (std::size_t i = 0; i < d.DistinctWord.size(); i += 31) probe += d.DistinctWord[i];
    std::mt19937 rng(24);
    int refused = 0, opened = 0;
    for (int n = 0; n < 300; ++n) {
        const std::size_t at =
            std::uniform_int_distribution<std::size_t>(0, shipped.size() - 1)(rng);
        // The flip is drawn from 1 to 255, so the XOR always changes the byte; 0 would leave it as
        // it was.
        const auto flip =
            static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, 255)(rng));
        // One byte differs per round, and it is restored at the end of the loop, so each round
        // tests a single damaged byte.
        image.data()[at] = shipped[at] ^ flip;
        std::string error;
        // Skipping the checksum lets the remaining checks, or the conversions, meet the damaged
        // byte.
        const auto passes = TableImage::OpenWithoutChecksum(image.bytes(), error);
        if (passes) {
            ++opened;
            // The results are discarded: what counts is finishing without aborting or reading
            // outside the image.
            for (const bool toned : {false, true}) passes->ConvertWordsThenChars(probe, toned);
            passes->MarkHanzi(probe);
        } else {
            ASSERT_EQ(error.rfind("the table image is damaged: ", 0), 0u) << error;
            ++refused;
        }
        image.data()[at] = shipped[at];
    }
    // Both outcomes must occur over the 300 samples, so the sampling reaches both bytes the checks
    // refuse and bytes they let through.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace quillet
