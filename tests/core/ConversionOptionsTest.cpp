#include <gtest/gtest.h>

#include "engine/ConversionOptions.h"

namespace quillet {
namespace {

// The count: the leading decimal number, halves to the even neighbour, saturating at 32 bits;
// no number counts 0.
TEST(ConversionOptions, ParseCount) {
    const std::pair<std::u16string, std::int32_t> cases[] = {
        {u"10", 10},
        {u"99", 99},
        {u"1.", 1},
        {u"", 0},
        {u"0", 0},
        {u".", 0},
        {u"..", 0},
        {u".4", 0},
        {u".5", 0},
        {u".6", 1},
        {u"0.5", 0},
        {u"1.5", 2},
        {u"2.5", 2},
        {u"3.5", 4},
        {u"2.51", 3},
        {u"2.50000", 2},
        {u" 7", 7},
        {u"\t+8", 8},
        {u"-3", -3},
        {u"-2.5", -2},
        {u"12abc", 12},
        {u"abc", 0},
        {u"1.2.3", 1},
        {u"- 3", 0},
        {u"5 6", 5},
        {u"2147483647", 2147483647},
        {u"2147483648", 2147483647},
        {u"99999999999999999999999", 2147483647},
        {u"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(ParseCount(text), count)
            << ::testing::PrintToString(std::string(text.begin(), text.end()));
}

}  // namespace
}  // namespace quillet
