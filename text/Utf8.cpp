#include "text/Utf8.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace quillet {

std::int32_t IcuLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("the text is too long to encode at once (" + std::to_string(size) +
                                " units)");
    return static_cast<std::int32_t>(size);
}

std::size_t MaxUtf8Bytes(std::size_t units) {
    if (units > std::numeric_limits<std::size_t>::max() / 3)
        throw std::length_error("the text is too long to encode");
    return units * 3;
}

std::optional<std::u16string> DecodeUtf8(std::string_view bytes, std::size_t* badOffset) {
    std::u16string out(bytes.size(), u'\0');  // never more UTF-16 units than bytes
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), IcuLength(out.size()), &length,
                  bytes.data(), IcuLength(bytes.size()), &status);
    if (U_SUCCESS(status)) {
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    if (badOffset) {
        // ICU does not say where; walk the sequences to the first ill-formed one.
        const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const auto total = static_cast<std::int64_t>(bytes.size());
        *badOffset = 0;
        for (std::int64_t i = 0; i < total;) {
            const std::int64_t start = i;
            UChar32 c;
            U8_NEXT(s, i, total, c);
            if (c < 0) {
                *badOffset = static_cast<std::size_t>(start);
                break;
            }
        }
    }
    return std::nullopt;
}

namespace {

// UTF-16 to UTF-8; an unpaired surrogate becomes `substitute`, or with U_SENTINEL fails the
// conversion with U_INVALID_CHAR_FOUND.
std::string ToUtf8(std::u16string_view text, UChar32 substitute, UErrorCode& status) {
    std::string out(MaxUtf8Bytes(text.size()), '\0');
    std::int32_t length = 0;
    u_strToUTF8WithSub(out.data(), IcuLength(out.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), IcuLength(text.size()),
                       substitute, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

}  // namespace

std::optional<std::string> EncodeUtf8(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out = ToUtf8(text, U_SENTINEL, status);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
}

std::string EncodeUtf8WithReplacement(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out = ToUtf8(text, 0xFFFD, status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot encode the text as UTF-8: ") +
                                 u_errorName(status));
    return out;
}

std::string EscapeControls(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const char* const s = bytes.data();
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT(s, i, size, c);
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);  // c < 0: not UTF-8
        if (!control) {
            out.append(s + start, i - start);
            continue;
        }
        for (std::size_t k = start; k < i; ++k) {
            constexpr char kHex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(s[k]);
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

}  // namespace quillet
