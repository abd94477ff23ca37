#include "dictionary/Cp936.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

namespace quillet {

namespace {
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenStrictConverter() {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open("windows-936", &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status)) return nullptr;
    return conv;
}
}  // namespace

std::optional<std::u16string> DecodeCp936(std::span<const std::uint8_t> bytes,
                                          std::int64_t* errorOffset) {
    if (errorOffset) *errorOffset = -1;
    if (bytes.empty()) return std::u16string();
    ConverterPtr conv = OpenStrictConverter();
    if (!conv) return std::nullopt;
    // Every GBK byte sequence yields at most one UTF-16 unit per byte.
    std::u16string out(bytes.size(), u'\0');
    const char* src = reinterpret_cast<const char*>(bytes.data());
    const char* srcEnd = src + bytes.size();
    UChar* dst = reinterpret_cast<UChar*>(out.data());
    UChar* dstBegin = dst;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(conv.get(), &dst, dst + out.size(), &src, srcEnd, nullptr, true, &status);
    if (U_FAILURE(status)) {
        if (errorOffset) {
            char bad[32];
            int8_t badLen = sizeof(bad);
            UErrorCode s2 = U_ZERO_ERROR;
            ucnv_getInvalidChars(conv.get(), bad, &badLen, &s2);
            *errorOffset =
                (src - reinterpret_cast<const char*>(bytes.data())) - (U_SUCCESS(s2) ? badLen : 0);
        }
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(dst - dstBegin));
    return out;
}

std::optional<std::string> EncodeCp936(std::u16string_view text) {
    if (text.empty()) return std::string();
    ConverterPtr conv = OpenStrictConverter();
    if (!conv) return std::nullopt;
    std::string out(text.size() * 2 + 4, '\0');
    const UChar* src = reinterpret_cast<const UChar*>(text.data());
    const UChar* srcEnd = src + text.size();
    char* dst = out.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(conv.get(), &dst, out.data() + out.size(), &src, srcEnd, nullptr, true,
                     &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(dst - out.data()));
    // ICU drops default-ignorable characters without a code page 936 form (U+00AD, U+200B,
    // U+FEFF, the tag characters and more) even under the stop callback, so "encoded" is
    // not "every character written". Only text that decodes back to itself is accepted.
    const std::optional<std::u16string> back =
        DecodeCp936(std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
    if (!back || *back != text) return std::nullopt;
    return out;
}

}  // namespace quillet
