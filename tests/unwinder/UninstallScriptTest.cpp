#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ScriptBytes.h"
#include "unwinder/UninstallScript.h"

namespace {

using quillet::unwinder::BuildUninstallScript;
using quillet::unwinder::UninstallScript;

constexpr std::u16string_view kSystem32 = u"C:\\WINDOWS\\system32";

// The whole script, byte for byte, for the program installed under Program Files on D:.
TEST(UninstallScript, InstallFolderExampleBytes) {
    const UninstallScript script =
        BuildUninstallScript(u"D:\\Program Files\\Quillet\\Velkor工作室", kSystem32);
    ASSERT_EQ(script.problem, "");
    const std::string expected = std::string("C:\r\n") + std::string(kFixedLinesCp936) +
                                 "D:\r\n"
                                 "cd D:\\Program Files\\\r\n"
                                 "rd /s/q \"D:\\Program Files\\Quillet\"\r\n";
    EXPECT_EQ(script.bytes, expected);
    EXPECT_EQ(script.lines.size(), 11u);
}

struct LinesCase {
    const char* what;
    std::u16string_view folder;
    std::u16string_view systemDirectory;
    std::u16string_view line1;
    std::u16string_view line9;
    std::u16string_view line10;  // empty: the script has no line 10
    std::u16string_view line11;
};

// Lines 1, 9, 10 and 11 depend on the folder and the system directory; lines 2 to 8 never
// change (their bytes are checked above).
TEST(UninstallScript, LinesForProgramFolders) {
    const std::u16string longSystemDirectory = u"C:\\" + std::u16string(117, u'w');
    const LinesCase cases[] = {
        {"install folder under Program Files on D:", u"D:\\Program Files\\Quillet\\Velkor工作室",
         kSystem32, u"C:", u"D:", u"cd D:\\Program Files\\",
         u"rd /s/q \"D:\\Program Files\\Quillet\""},
        {"program inside the studio folder", u"D:\\Program Files\\Quillet\\Velkor工作室\\bin",
         kSystem32, u"C:", u"D:", u"cd D:\\Program Files\\",
         u"rd /s/q \"D:\\Program Files\\Quillet\""},
        {"studio folder under the drive root", u"D:\\Velkor工作室", kSystem32, u"C:", u"D:",
         u"cd D:\\", u"rd /s/q D:\\Velkor工作室"},
        {"product folder under the drive root", u"E:\\Quillet\\Velkor工作室", kSystem32, u"C:",
         u"E:", u"cd E:\\", u"rd /s/q E:\\Quillet"},
        {"no studio component", u"D:\\Quillet", kSystem32, u"C:", u"D:", u"", u"rd /s/q "},
        {"studio name only part of a component", u"D:\\My Velkor工作室 Files", kSystem32, u"C:",
         u"D:", u"", u"rd /s/q "},
        {"holding folder with another name", u"D:\\Tools\\Velkor工作室", kSystem32, u"C:", u"D:",
         u"cd D:\\Tools\\", u"rd /s/q D:\\Tools\\Velkor工作室"},
        {"holding folder named in another letter case", u"D:\\Apps\\quillet\\Velkor工作室",
         kSystem32, u"C:", u"D:", u"cd D:\\Apps\\quillet\\",
         u"rd /s/q D:\\Apps\\quillet\\Velkor工作室"},
        {"holding folder's name also higher up", u"D:\\Quillet\\Apps\\Quillet\\Velkor工作室",
         kSystem32, u"C:", u"D:", u"cd D:\\Quillet\\Apps\\", u"rd /s/q D:\\Quillet\\Apps\\Quillet"},
        {"studio name twice", u"D:\\Velkor工作室\\Quillet\\Velkor工作室", kSystem32, u"C:", u"D:",
         u"cd D:\\Velkor工作室\\", u"rd /s/q D:\\Velkor工作室\\Quillet"},
        {"network path", u"\\\\server\\share\\Quillet\\Velkor工作室", kSystem32, u"C:", u"\\\\",
         u"", u"rd /s/q "},
        {"space in the path", u"D:\\My Apps\\Quillet\\Velkor工作室", kSystem32, u"C:", u"D:",
         u"cd D:\\My Apps\\", u"rd /s/q \"D:\\My Apps\\Quillet\""},
        {"ampersand in the path", u"D:\\R&D\\Quillet\\Velkor工作室", kSystem32, u"C:", u"D:",
         u"cd \"D:\\R&D\\\"", u"rd /s/q \"D:\\R&D\\Quillet\""},
        {"parentheses in the path", u"D:\\Program Files (x86)\\Quillet\\Velkor工作室", kSystem32,
         u"C:", u"D:", u"cd \"D:\\Program Files (x86)\\\"",
         u"rd /s/q \"D:\\Program Files (x86)\\Quillet\""},
        {"percent signs in the path", u"D:\\%TEMP%\\100%\\Velkor工作室", kSystem32, u"C:", u"D:",
         u"cd D:\\%%TEMP%%\\100%%\\", u"rd /s/q D:\\%%TEMP%%\\100%%\\Velkor工作室"},
        {"special characters at the start of a non-Windows path", u"/&x/unwinder", u"", u"",
         u"\"/&\"", u"", u"rd /s/q "},
        {"Linux folder, no system directory", u"/tmp/unwinder", u"", u"", u"/t", u"", u"rd /s/q "},
        {"exclamation mark only below the studio folder",
         u"D:\\Program Files\\Quillet\\Velkor工作室\\new!", kSystem32, u"C:", u"D:",
         u"cd D:\\Program Files\\", u"rd /s/q \"D:\\Program Files\\Quillet\""},
        {"dot and space at the end of names below the studio folder",
         u"D:\\v1.2\\Quillet\\Velkor工作室\\bin.\\new ", kSystem32, u"C:", u"D:", u"cd D:\\v1.2\\",
         u"rd /s/q D:\\v1.2\\Quillet"},
        {"system directory unavailable", u"D:\\Velkor工作室", u"", u"", u"D:", u"cd D:\\",
         u"rd /s/q D:\\Velkor工作室"},
        {"system directory of more than 100 characters", u"D:\\Velkor工作室", longSystemDirectory,
         u"C:", u"D:", u"cd D:\\", u"rd /s/q D:\\Velkor工作室"},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> expected = {
            std::u16string(c.line1),
            u"cd %systemroot%\\system32",
            u"del /q \"%systemroot%\\system32\\actskn43.ocx\"",
            u"cd %userprofile%\\桌面",
            u"del /q \"%userprofile%\\桌面\\Quillet.lnk\"",
            u"cd %userprofile%\\「开始」菜单\\程序",
            u"rd /s/q \"%userprofile%\\「开始」菜单\\程序\\Quillet\"",
            u"cd\\",
            std::u16string(c.line9),
        };
        if (!c.line10.empty()) expected.emplace_back(c.line10);
        expected.emplace_back(c.line11);

        const UninstallScript script = BuildUninstallScript(c.folder, c.systemDirectory);
        EXPECT_EQ(script.problem, "");
        EXPECT_EQ(script.lines, expected);
        // The bytes are the same lines, each ended by CR LF.
        std::size_t lineEnds = 0;
        for (std::size_t at = 0; (at = script.bytes.find("\r\n", at)) != std::string::npos;
             at += 2) {
            ++lineEnds;
        }
        EXPECT_EQ(lineEnds, expected.size());
        EXPECT_TRUE(script.bytes.ends_with("\r\n"));
    }
}

TEST(UninstallScript, RefusesTextsItCannotWrite) {
    struct RefusedCase {
        const char* what;
        std::u16string_view folder;
        std::u16string_view systemDirectory;
        std::string_view problem;
    };
    constexpr std::string_view kUnencodable =
        "the folder path holds characters that code page 936 cannot encode";
    constexpr std::string_view kDotOrSpace = "ends in a dot or a space";
    const RefusedCase cases[] = {
        {"Hangul, outside code page 936", u"D:\\한국\\Quillet\\Velkor工作室", kSystem32,
         kUnencodable},
        {"emoji, outside code page 936", u"D:\\Quillet\\Velkor工作室\\😀", kSystem32, kUnencodable},
        {"unpaired surrogate", u"D:\\x\xD800y\\Velkor工作室", kSystem32, kUnencodable},
        // Dropped by the encoder, the script would say "cd D:\Quillet\" for this folder.
        {"zero-width space", u"D:\\Qu\u200Billet\\Velkor工作室", kSystem32, kUnencodable},
        {"line break that would start a command", u"/tmp/a\nrd /s/q C:\\x", u"",
         "control character"},
        {"double quote", u"/tmp/say \"hi\"", u"", "double quote"},
        {"exclamation mark in the folder to change to", u"D:\\Fun!\\Quillet\\Velkor工作室",
         kSystem32, "\"!\""},
        {"exclamation mark in the drive line", u"/!tmp", u"", "\"!\""},
        // Windows drops the dot or space: rd /s/q "D:\dot.\Quillet" removes D:\dot\Quillet.
        {"dot at the end of the folder to change to", u"D:\\dot.\\Quillet\\Velkor工作室", kSystem32,
         kDotOrSpace},
        {"space at the end of a folder name", u"D:\\Apps \\Quillet\\Velkor工作室", kSystem32,
         kDotOrSpace},
        {"dots and spaces at the end of a folder name", u"D:\\x. .\\sub\\Velkor工作室", kSystem32,
         kDotOrSpace},
        {"dot at the end of the folder holding the studio folder", u"D:\\Tools.\\Velkor工作室",
         kSystem32, kDotOrSpace},
        {"system drive outside code page 936", u"D:\\Quillet\\Velkor工作室", u"한:\\WINDOWS",
         "system directory"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const UninstallScript script = BuildUninstallScript(c.folder, c.systemDirectory);
        EXPECT_NE(script.problem.find(c.problem), std::string::npos) << script.problem;
        EXPECT_TRUE(script.lines.empty());
        EXPECT_TRUE(script.bytes.empty());
    }
}

TEST(UninstallScript, SystemDirectoryEndsAtFirstSpace) {
    const std::u16string longPath = u"C:\\" + std::u16string(120, u'w');
    EXPECT_EQ(quillet::unwinder::SystemDirectoryUpToFirstSpace(u"C:\\WINDOWS\\system32"),
              u"C:\\WINDOWS\\system32");
    EXPECT_EQ(quillet::unwinder::SystemDirectoryUpToFirstSpace(u"C:\\Win Dir\\system32"),
              u"C:\\Win");
    EXPECT_EQ(quillet::unwinder::SystemDirectoryUpToFirstSpace(longPath), longPath);
    EXPECT_EQ(quillet::unwinder::SystemDirectoryUpToFirstSpace(u""), u"");
}

// rd takes every word for a folder of its own, so a name with a space or a separator must
// be quoted there; cd takes spaces as they stand.
TEST(UninstallScript, ScriptArgumentQuotesAndDoublesPercent) {
    using quillet::unwinder::ScriptArgument;
    EXPECT_EQ(ScriptArgument(u"Program Files", true), u"\"Program Files\"");
    EXPECT_EQ(ScriptArgument(u"D:\\Program Files\\", false), u"D:\\Program Files\\");
    EXPECT_EQ(ScriptArgument(u"a;b", true), u"\"a;b\"");
    EXPECT_EQ(ScriptArgument(u"a,b=c", false), u"\"a,b=c\"");
    EXPECT_EQ(ScriptArgument(u"x|y>z", false), u"\"x|y>z\"");
    EXPECT_EQ(ScriptArgument(u"50%^", true), u"\"50%%^\"");
    EXPECT_EQ(ScriptArgument(u"", true), u"");
}

}  // namespace
