#include "text/StreamCodecs.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <stdexcept>

#include "text/Codepages.h"
#include "text/Utf8.h"

namespace quillet {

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

// Copies n units to `to`, every line break (CR LF, a lone CR or a lone LF) as CR LF; afterCr
// says whether the unit before from[0] was a CR. `to` needs room for 2 * n units.
void AppendWithCrLf(const char16_t* from, std::size_t n, char16_t*& to, bool& afterCr) {
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = from[i];
        if (c > u'\r') {
            *to++ = c;
        } else if (c == u'\r') {
            *to++ = u'\r';
            *to++ = u'\n';
        } else if (c == u'\n') {
            if (!afterCr) {
                *to++ = u'\r';
                *to++ = u'\n';
            }
        } else {
            *to++ = c;
        }
        afterCr = c == u'\r';
    }
}

}  // namespace

bool Utf8Reader::Decode(std::string_view bytes, bool last, std::u16string_view& text) {
    text = {};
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

    // Never more UTF-16 units than bytes, and at most two for each with the line breaks.
    if (capacity_ < now.size()) {
        capacity_ = std::max(now.size(), std::size_t{1} << 16);
        decoded_.reset(new char16_t[capacity_]);
        text_.reset(new char16_t[2 * capacity_]);
    }
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(decoded_.get()), IcuLength(capacity_), &length,
                  now.data(), IcuLength(now.size()), &status);
    if (U_FAILURE(status)) {
        std::size_t bad = 0;
        DecodeUtf8(now, &bad);  // says where
        badOffset_ = offset_ + bad;
        return false;
    }
    offset_ += now.size();

    char16_t* to = text_.get();
    AppendWithCrLf(decoded_.get(), static_cast<std::size_t>(length), to, afterCr_);
    text = std::u16string_view(text_.get(), static_cast<std::size_t>(to - text_.get()));
    std::string rest(in.substr(now.size()));
    pending_ = std::move(rest);
    return true;
}

Gb18030Reader::Gb18030Reader() = default;
Gb18030Reader::~Gb18030Reader() = default;

bool Gb18030Reader::Decode(std::string_view bytes, bool last, std::u16string_view& text) {
    text = {};
    if (!converter_) {
        converter_ = OpenGb18030Decoder();
        if (!converter_) throw std::runtime_error("the GB18030 converter is missing");
    }
    // One unit at most for each byte, and two for a four-byte sequence begun in the last piece.
    const std::size_t need = bytes.size() + 4;
    if (capacity_ < need) {
        capacity_ = std::max(need, std::size_t{1} << 16);
        decoded_.reset(new char16_t[capacity_]);
        text_.reset(new char16_t[2 * capacity_]);
    }
    UChar* dst = reinterpret_cast<UChar*>(decoded_.get());
    const char* src = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_.get(), &dst, dst + capacity_, &src, bytes.data() + bytes.size(),
                   nullptr, last, &status);
    const auto consumed = static_cast<std::uint64_t>(src - bytes.data());
    if (U_FAILURE(status)) {
        badOffset_ = offset_ + consumed - BytesTakenFromBadSequence(converter_.get());
        return false;
    }
    offset_ += consumed;
    const char16_t* from = decoded_.get();
    auto length = static_cast<std::size_t>(reinterpret_cast<char16_t*>(dst) - from);
    if (!started_ && length > 0) {
        started_ = true;
        if (from[0] == u'\uFEFF') {  // a byte-order mark
            ++from;
            --length;
        }
    }
    char16_t* to = text_.get();
    AppendWithCrLf(from, length, to, afterCr_);
    text = std::u16string_view(text_.get(), static_cast<std::size_t>(to - text_.get()));
    return true;
}

std::string_view Utf8Writer::Encode(std::u16string_view text, bool last) {
    if (!held_.empty()) {
        joined_ = held_;
        joined_.append(text);
        text = joined_;
        held_.clear();
    }
    // Three bytes at most for each unit, a line end (one or two bytes) included.
    const std::size_t need = MaxUtf8Bytes(text.size()) + 4;
    if (capacity_ < need) {
        capacity_ = std::max(need, std::size_t{1} << 16);
        bytes_.reset(new char[capacity_]);
    }
    // Plain pointers and copies of what the loop reads: the bytes it writes may alias anything.
    auto* out = reinterpret_cast<std::uint8_t*>(bytes_.get());
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    const char16_t lineEnd0 = lineEnd_[0];
    const bool lineEndIsPair = lineEnd_.size() > 1;
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (c > u'\r' || (c != u'\r' && c != u'\n')) {
                *out++ = static_cast<std::uint8_t>(c);
                ++p;
                continue;
            }
            if (c == u'\r' && p + 1 == end && !last) {
                held_.assign(1, c);  // an LF may follow in the next piece
                break;
            }
            *out++ = static_cast<std::uint8_t>(lineEnd0);
            if (lineEndIsPair) *out++ = '\n';
            p += (c == u'\r' && p + 1 < end && p[1] == u'\n') ? 2 : 1;
        } else if (c < 0x800) {
            out[0] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
            out[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
            out += 2;
            ++p;
        } else if (!U16_IS_SURROGATE(c)) {
            out[0] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
            out[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
            out[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
            out += 3;
            ++p;
        } else {
            if (U16_IS_LEAD(c) && p + 1 == end && !last) {
                held_.assign(1, c);  // its trail may come in the next piece
                break;
            }
            std::size_t i = 0;
            UChar32 cp;
            U16_NEXT(p, i, static_cast<std::size_t>(end - p), cp);
            p += i;
            if (U_IS_SURROGATE(cp)) cp = 0xFFFD;  // unpaired
            std::size_t written = 0;
            U8_APPEND_UNSAFE(out, written, cp);
            out += written;
        }
    }
    return {bytes_.get(), static_cast<std::size_t>(reinterpret_cast<char*>(out) - bytes_.get())};
}

}  // namespace quillet
