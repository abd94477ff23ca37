#include "cli/TextCodec.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "text/Utf8.h"

namespace quillet::cli {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// How many bytes at the end of `bytes` begin a sequence that needs more bytes than follow.
std::size_t CutShortTail(std::string_view bytes) {
    const std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

bool Utf8Reader::Decode(std::string_view bytes, bool last, std::u16string& out) {
    std::string_view in = bytes;
    if (!pending_.empty()) {
        pending_.append(bytes);
        in = pending_;
    }
    if (!started_) {
        if (!last && in.size() < kUtf8Bom.size() && kUtf8Bom.starts_with(in)) {
            if (pending_.empty()) pending_.assign(in);
            return true;  // not yet known whether this is a byte-order mark
        }
        started_ = true;
        if (in.starts_with(kUtf8Bom)) {
            in.remove_prefix(kUtf8Bom.size());
            offset_ += kUtf8Bom.size();
        }
    }
    const std::size_t kept = last ? 0 : CutShortTail(in);
    const std::string_view now = in.substr(0, in.size() - kept);
    std::size_t bad = 0;
    const auto text = DecodeUtf8(now, &bad);
    if (!text) {
        badOffset_ = offset_ + bad;
        return false;
    }
    offset_ += now.size();
    out.reserve(out.size() + text->size() + 64);
    for (const char16_t c : *text) {
        if (c == u'\r') {
            out += u"\r\n";
        } else if (c == u'\n') {
            if (!afterCr_) out += u"\r\n";
        } else {
            out.push_back(c);
        }
        afterCr_ = c == u'\r';
    }
    std::string rest(in.substr(now.size()));
    pending_ = std::move(rest);
    return true;
}

void Utf8Writer::Encode(std::u16string_view text, bool last, std::string& out) {
    if (!held_.empty()) {
        joined_ = held_;
        joined_.append(text);
        text = joined_;
        held_.clear();
    }
    out.resize(3 * text.size() + 2 * lineEnd_.size());
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
    std::size_t written = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 == n && !last) {
                held_.assign(1, c);  // an LF may follow in the next piece
                break;
            }
            for (const char16_t e : lineEnd_) bytes[written++] = static_cast<std::uint8_t>(e);
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            continue;
        }
        if (c < 0x80) {
            bytes[written++] = static_cast<std::uint8_t>(c);
            ++i;
            continue;
        }
        if (U16_IS_LEAD(c) && i + 1 == n && !last) {
            held_.assign(1, c);  // its trail may come in the next piece
            break;
        }
        UChar32 cp;
        U16_NEXT(text.data(), i, n, cp);
        if (U_IS_SURROGATE(cp)) cp = 0xFFFD;
        U8_APPEND_UNSAFE(bytes, written, cp);
    }
    out.resize(written);
}

}  // namespace quillet::cli
