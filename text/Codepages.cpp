#include "text/Codepages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <cstdint>

namespace quillet {

namespace {

constexpr const char* kCp936 = "windows-936";
constexpr const char* kGb18030 = "gb18030";

// A converter that stops at the first malformed or unmappable sequence in both directions.
ConverterPtr OpenStrict(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(name, &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status)) return nullptr;
    return conv;
}

// The to-UTF-16 callback of the GB18030 decoder: a lone 0x80 (code page 936's euro sign) is
// written as U+20AC; anything else bad leaves the error set, which stops the conversion.
void ReadCp936Euro(const void*, UConverterToUnicodeArgs* args, const char* codeUnits,
                   std::int32_t length, UConverterCallbackReason reason, UErrorCode* status) {
    if (reason != UCNV_ILLEGAL && reason != UCNV_UNASSIGNED) return;
    if (length != 1 || static_cast<unsigned char>(codeUnits[0]) != 0x80) return;
    *status = U_ZERO_ERROR;
    const UChar euro = 0x20AC;
    ucnv_cbToUWriteUChars(args, &euro, 1, 0, status);
}

std::optional<std::u16string> Decode(ConverterPtr conv, std::string_view bytes,
                                     std::size_t* badOffset) {
    if (badOffset) *badOffset = kUnknownOffset;
    if (bytes.empty()) return std::u16string();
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
            const auto taken = static_cast<std::size_t>(src - bytes.data());
            *badOffset = taken - BytesTakenFromBadSequence(conv.get());
        }
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(dst - begin));
    return out;
}

std::optional<std::string> Encode(const char* converter, std::u16string_view text) {
    if (text.empty()) return std::string();
    ConverterPtr conv = OpenStrict(converter);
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
    const std::optional<std::u16string> back = Decode(OpenStrict(converter), out, nullptr);
    if (!back || *back != text) return std::nullopt;
    return out;
}

}  // namespace

void ConverterCloser::operator()(UConverter* converter) const { ucnv_close(converter); }

ConverterPtr OpenGb18030Decoder() {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(kGb18030, &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(conv.get(), ReadCp936Euro, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    return conv;
}

std::size_t BytesTakenFromBadSequence(UConverter* converter) {
    // The converter has taken the bad sequence, which it keeps; when the bytes that made it
    // bad came in an earlier piece of input, it has taken them too and holds them to read
    // again (counted as pending), since it cannot step back into that piece.
    char bad[32];
    std::int8_t badLength = sizeof bad;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getInvalidChars(converter, bad, &badLength, &status);
    if (U_FAILURE(status)) badLength = 0;
    status = U_ZERO_ERROR;
    std::int32_t held = ucnv_toUCountPending(converter, &status);
    if (U_FAILURE(status) || held < 0) held = 0;
    return static_cast<std::size_t>(badLength) + static_cast<std::size_t>(held);
}

std::optional<std::u16string> DecodeCp936(std::string_view bytes, std::size_t* badOffset) {
    return Decode(OpenStrict(kCp936), bytes, badOffset);
}

std::optional<std::u16string> DecodeGb18030(std::string_view bytes, std::size_t* badOffset) {
    return Decode(OpenGb18030Decoder(), bytes, badOffset);
}

std::optional<std::string> EncodeCp936(std::u16string_view text) { return Encode(kCp936, text); }

std::optional<std::string> EncodeGb18030(std::u16string_view text) {
    return Encode(kGb18030, text);
}

}  // namespace quillet
