#include "cli/TextCodec.h"

#include <unicode/utf16.h>

#include <algorithm>

#include "text/Utf8.h"

namespace quillet::cli {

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
        const std::string bytes = EncodeUtf8WithReplacement(piece);
        if (!sink(bytes)) return false;
        begin = end;
    }
    return true;
}

}  // namespace quillet::cli
