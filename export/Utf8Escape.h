#pragma once

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Appends `text` to `out` in UTF-8, code point by code point. `escape(c, out)` sees each code
// point first (a lone surrogate as itself) and returns true when it wrote c its own way;
// otherwise c is written as it is, a lone surrogate as U+FFFD.
template <typename Escape>
void AppendUtf8(std::string& out, std::u16string_view text, Escape escape) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        UChar32 c;
        U16_NEXT(text.data(), i, size, c);
        if (escape(c, out)) continue;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (U_IS_SURROGATE(c)) c = 0xFFFD;
        char bytes[U8_MAX_LENGTH];
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, c);
        out.append(bytes, static_cast<std::size_t>(length));
    }
}

}  // namespace quillet
