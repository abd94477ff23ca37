// The writers of annotated runs: what each makes of the text of the runs (escapes, line
// breaks, code points UTF-8 cannot carry), whatever pieces the runs come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/RubyHtml.h"
#include "export/RunLists.h"

namespace quillet {
namespace {

using namespace std::literals;
using Runs = std::vector<AnnotatedRun>;

// Writes `pieces` with a writer of type W and returns what it wrote.
template <typename W, typename... Args>
std::string Write(const std::vector<Runs>& pieces, Args... args) {
    std::string out;
    W writer([&](std::string_view bytes) { out += bytes; }, args...);
    for (const Runs& runs : pieces) writer.Put(runs);
    writer.Finish();
    return out;
}

// n replacement characters U+FFFD.
std::string Fffd(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\xEF\xBF\xBD";
    return out;
}

// The page's body.
std::string Body(const std::vector<Runs>& pieces) {
    const std::string page = Write<RubyHtmlWriter>(pieces, u"");
    const std::size_t start = page.find("<body>\n") + 7;
    return page.substr(start, page.find("</body>") - start);
}

TEST(RubyHtmlWriter, LineBreaksParagraphsAndEscapes) {
    struct Case {
        std::vector<Runs> pieces;
        std::string body;
    };
    const Case cases[] = {
        {{}, ""},
        {{{{u"\r\n\n", u""}}}, ""},  // breaks before the first text and after the last go
        {{{{u"汉", u"hàn"}, {u"<&>\"'", u""}}},
         "<p><ruby>汉<rt>hàn</rt></ruby>&lt;&amp;&gt;&quot;&#39;</p>\n"},
        // CR LF, LF and a lone CR are one break each, a CR LF also across pieces.
        {{{{u"a\r\nb\nc\rd", u""}}}, "<p>a<br>b<br>c<br>d</p>\n"},
        {{{{u"a\r", u""}}, {{u"\nb", u""}}}, "<p>a<br>b</p>\n"},
        {{{{u"a\r", u""}}, {{u"\rb", u""}}}, "<p>a</p>\n<p>b</p>\n"},
        // A blank line, or more than one, starts a paragraph.
        {{{{u"一", u"yī"}, {u"\r\n\r\n\r\n", u""}, {u"二", u"èr"}, {u"\n", u""}}},
         "<p><ruby>一<rt>yī</rt></ruby></p>\n<p><ruby>二<rt>èr</rt></ruby></p>\n"},
        // Spaces and tabs stay for the page to keep; a lone surrogate is U+FFFD.
        {{{{u" \t𠀀\xD800", u""}}}, "<p> \t𠀀\xEF\xBF\xBD</p>\n"},
        // Characters a page may not hold are U+FFFD: NUL, the other C0 controls (VT, FF, ESC
        // of an escape sequence), DEL, C1 and the noncharacters.
        {{{{u"a\0b\x01\v\f\x1B[31m\x7F\x80\x9F\uFDD0\uFFFE\U0001FFFF\u00A0"sv, u""}}},
         "<p>a" + Fffd(1) + "b" + Fffd(4) + "[31m" + Fffd(6) + "\u00A0</p>\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Body(c.pieces), c.body);
}

TEST(RubyHtmlWriter, SelfContainedPage) {
    const std::string page =
        Write<RubyHtmlWriter>({{{u"汉", u"hàn"}}}, u"A <b> & \"c\"\0\x1B]0;x\x07\x85"sv);
    EXPECT_EQ(
        page.rfind("<!DOCTYPE html>\n<html lang=\"zh-Hans\">\n<head>\n<meta charset=\"utf-8\">", 0),
        0u);
    EXPECT_NE(page.find("<title>A &lt;b&gt; &amp; &quot;c&quot;" + Fffd(2) + "]0;x" + Fffd(2) +
                        "</title>"),
              std::string::npos);
    EXPECT_NE(page.find("ruby { "), std::string::npos);
    EXPECT_NE(page.find("break-inside: avoid"), std::string::npos);
    EXPECT_NE(page.find("@page"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</body>\n</html>\n"));
}

TEST(TsvRunWriter, EscapesAndLineEnds) {
    const std::vector<Runs> pieces = {{{u"汉", u"hàn"}, {u"a\tb\r\nc\\d", u""}},
                                      {{u"𠀀\xDC00", u""}}};
    EXPECT_EQ(Write<TsvRunWriter>(pieces), "汉\thàn\na\\tb\\r\\nc\\\\d\t\n𠀀\xEF\xBF\xBD\t\n");
    EXPECT_EQ(Write<TsvRunWriter>(pieces, std::string_view("\r\n")),
              "汉\thàn\r\na\\tb\\r\\nc\\\\d\t\r\n𠀀\xEF\xBF\xBD\t\r\n");
    EXPECT_EQ(Write<TsvRunWriter>({}), "");
}

// Quotes, backslashes and every control character escaped; a pair as one 4-byte sequence, a
// lone surrogate as its escape.
TEST(JsonRunWriter, EscapesAndStreamedArray) {
    const std::vector<Runs> pieces = {
        {{u"汉", u"hàn"}, {u"\"\\/\b\f\n\r\t\x01\x1f\x7f", u""}}, {}, {{u"𠀀\xD800x\xDFFF", u""}}};
    EXPECT_EQ(Write<JsonRunWriter>(pieces),
              "[\n"
              "{\"text\": \"汉\", \"pinyin\": \"hàn\"},\n"
              "{\"text\": \"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\", \"pinyin\": \"\"},\n"
              "{\"text\": \"𠀀\\ud800x\\udfff\", \"pinyin\": \"\"}\n"
              "]\n");
    EXPECT_EQ(Write<JsonRunWriter>({}), "[]\n");
    EXPECT_EQ(Write<JsonRunWriter>({{}}), "[]\n");
}

}  // namespace
}  // namespace quillet
