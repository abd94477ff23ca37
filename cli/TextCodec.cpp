#include "cli/TextCodec.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace quillet::cli {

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

std::optional<std::u16string> DecodeUtf8(std::string_view bytes, std::size_t& badOffset) {
    std::u16string out(bytes.size(), u'\0');  // never more UTF-16 units than bytes
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), IcuLength(out.size()), &length,
                  bytes.data(), IcuLength(bytes.size()), &status);
    if (U_SUCCESS(status)) {
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    // Find where it went wrong, for the message.
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto total = static_cast<std::int64_t>(bytes.size());
    badOffset = 0;
    for (std::int64_t i = 0; i < total;) {
        const std::int64_t start = i;
        UChar32 c;
        U8_NEXT(s, i, total, c);
        if (c < 0) {
            badOffset = static_cast<std::size_t>(start);
            break;
        }
    }
    return std::nullopt;
}

std::u16string ToCrLfLineBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += u"\r\n";
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool WriteUtf8(std::u16string_view text, std::u16string_view lineEnd,
               const std::function<bool(std::string_view)>& sink, std::size_t pieceUnits) {
    std::u16string piece;
    std::string bytes;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = begin + std::clamp<std::size_t>(pieceUnits, 1, text.size() - begin);
        // Keep a surrogate pair and a CR LF in one piece.
        if (end < text.size() &&
            (U16_IS_LEAD(text[end - 1]) || (text[end - 1] == u'\r' && text[end] == u'\n')))
            ++end;

        piece.clear();
        for (std::size_t i = begin; i < end; ++i) {
            const char16_t c = text[i];
            if (c == u'\r' || c == u'\n') {
                piece += lineEnd;
                if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n') ++i;
            } else {
                piece.push_back(c);
            }
        }
        bytes.resize(MaxUtf8Bytes(piece.size()));
        std::int32_t length = 0;
        std::int32_t substitutions = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(bytes.data(), IcuLength(bytes.size()), &length,
                           reinterpret_cast<const UChar*>(piece.data()), IcuLength(piece.size()),
                           0xFFFD, &substitutions, &status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("cannot encode the result as UTF-8: ") +
                                     u_errorName(status));
        if (!sink(std::string_view(bytes.data(), static_cast<std::size_t>(length)))) return false;
        begin = end;
    }
    return true;
}

}  // namespace quillet::cli
