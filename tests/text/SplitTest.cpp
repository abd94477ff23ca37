// SplitKeepingEmpty: m separators give m + 1 items, left to right, without overlap.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/Split.h"

namespace quillet {
namespace {

using Items = std::vector<std::u16string_view>;

struct Case {
    std::u16string_view text;
    Items items;
};

// Splits every case's text at separator, into views and into copies.
template <std::size_t N>
void ExpectSplits(const char16_t (&separator)[N], std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        EXPECT_EQ(SplitKeepingEmpty(c.text, separator), c.items);
        const std::vector<std::u16string> copies =
            SplitKeepingEmpty<std::u16string>(c.text, separator);
        EXPECT_EQ(Items(copies.begin(), copies.end()), c.items);
    }
}

TEST(SplitKeepingEmpty, KeepsEveryEmptyItem) {
    ExpectSplits(u"\\", {
                            {u"", {u""}},
                            {u"\\", {u"", u""}},
                            {u"D:\\\\Quillet\\", {u"D:", u"", u"Quillet", u""}},
                        });
    ExpectSplits(u"\r\n", {
                              {u"", {u""}},
                              {u"a\r\nb", {u"a", u"b"}},
                              {u"\r\n\r\n", {u"", u"", u""}},
                              {u"\r\r\n\n", {u"\r", u"\n"}},       // a lone CR or LF stays
                              {u"a\rb\nc\n\r", {u"a\rb\nc\n\r"}},  // no separator at all
                              {u"a\r", {u"a\r"}},                  // cut short at the end
                          });
    ExpectSplits(u"aa", {{u"aaa", {u"", u"a"}}, {u"aaaa", {u"", u"", u""}}});  // no overlap
    ExpectSplits(u" @$", {{u"x @y @$ @$", {u"x @y", u"", u""}}});  // a partial match is text
}

}  // namespace
}  // namespace quillet
