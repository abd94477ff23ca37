#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dictionary/Cp936.h"

namespace quillet {
namespace {

// A character is accepted only with the bytes that decode back to it; one that the
// converter would drop or change refuses the whole text around it.
TEST(Cp936, EncodesOnlyWhatDecodesBackToTheSameText) {
    struct Case {
        const char* what;
        std::u16string_view text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"hanzi", u"工作室", "\xB9\xA4\xD7\xF7\xCA\xD2"},
        {"euro sign at 0x80", u"\u20AC", "\x80"},
        {"soft hyphen", u"Qu\u00ADillet", std::nullopt},
        {"zero-width space", u"Qu\u200Billet", std::nullopt},
        {"right-to-left mark", u"Qu\u200Fillet", std::nullopt},
        {"byte-order mark", u"\uFEFFQuillet", std::nullopt},
        {"tag character", u"Quillet\U000E0001", std::nullopt},
        {"unpaired high surrogate", u"Qu\xD800illet", std::nullopt},
        {"unpaired low surrogate", u"Qu\xDC00illet", std::nullopt},
        {"hangul", u"한", std::nullopt},
        {"plane 2 hanzi", u"\U00020000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EncodeCp936(c.text), c.bytes);
    }
}

}  // namespace
}  // namespace quillet
