#include "text/Codepages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstdint>
#include <memory>

namespace quillet {

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first malformed or unmappable sequence in both directions.
Converter OpenStrict(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter conv(ucnv_open(name, &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status)) return nullptr;
    return conv;
}

std::optional<std::u16string> Decode(const char* converter, std::string_view bytes,
                                     std::size_t* badOffset) {
    if (badOffset) *badOffset = kUnknownOffset;
    if (bytes.empty()) return std::u16string();
    Converter conv = OpenStrict(converter);
    if (!conv) return std::nullopt;
    // Neither code page yields more UTF-16 units than bytes: one or two bytes give one unit,
    // four bytes (GB18030 only) at most two.
    std::u16string out(bytes.size(), u'\0');
    const char* src = bytes.data();
    UChar* dst = reinterpret_cast<UChar*>(out.data());
    UChar* const begin = dst;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(conv.get(), &dst, dst + out.size(), &src, bytes.data() + bytes.size(), nullptr,
                   true, &status);
    if (U_FAILURE(status)) {
        if (badOffset) {
            // The converter has consumed the bad sequence; it keeps those bytes.
            char bad[32];
            std::int8_t badLength = sizeof bad;
            UErrorCode invalidStatus = U_ZERO_ERROR;
            ucnv_getInvalidChars(conv.get(), bad, &badLength, &invalidStatus);
            const auto consumed = static_cast<std::size_t>(src - bytes.data());
            *badOffset = consumed - (U_SUCCESS(invalidStatus) ? std::size_t(badLength) : 0);
        }
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(dst - begin));
    return out;
}

std::optional<std::string> Encode(const char* converter, std::u16string_view text) {
    if (text.empty()) return std::string();
    Converter conv = OpenStrict(converter);
    if (!conv) return std::nullopt;
    // Two bytes per unit cover code page 936; a GB18030 four-byte sequence stands for a
    // surrogate pair (two units) or for a BMP character outside GBK (one unit), hence four.
    std::string out(text.size() * 4 + 4, '\0');
    const UChar* src = reinterpret_cast<const UChar*>(text.data());
    char* dst = out.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(conv.get(), &dst, out.data() + out.size(), &src, src + text.size(), nullptr,
                     true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(dst - out.data()));
    // ICU drops default-ignorable characters without a form in the code page (U+00AD, U+200B,
    // U+FEFF, the tag characters and more) even under the stop callback, so "encoded" is not
    // "every character written". Only text that decodes back to itself is accepted.
    const std::optional<std::u16string> back = Decode(converter, out, nullptr);
    if (!back || *back != text) return std::nullopt;
    return out;
}

constexpr const char* kCp936 = "windows-936";
constexpr const char* kGb18030 = "gb18030";

}  // namespace

std::optional<std::u16string> DecodeCp936(std::string_view bytes, std::size_t* badOffset) {
    return Decode(kCp936, bytes, badOffset);
}

std::optional<std::u16string> DecodeGb18030(std::string_view bytes, std::size_t* badOffset) {
    return Decode(kGb18030, bytes, badOffset);
}

std::optional<std::string> EncodeCp936(std::u16string_view text) { return Encode(kCp936, text); }

std::optional<std::string> EncodeGb18030(std::u16string_view text) {
    return Encode(kGb18030, text);
}

}  // namespace quillet
