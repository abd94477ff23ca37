// Text conversions for input and output that come in pieces (quillet-convert's streams, the
// window's import): UTF-8 and GB18030 in, UTF-8 out, and line breaks. The engine works on
// UTF-16 with CR LF line breaks; the plain UTF-8 codec is text/Utf8.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/Codepages.h"

namespace quillet {

// Decodes UTF-8 read in pieces of any size: a byte-order mark at the very start is skipped, a
// sequence cut between two pieces is decoded with the second, and every line break (CR LF, a
// lone CR or a lone LF) becomes CR LF, also when a CR LF falls across two pieces. Strict: an
// overlong form, an encoded surrogate, a code point above U+10FFFF, a stray continuation
// byte or a sequence cut short at the end refuses the input.
class Utf8Reader {
  public:
    // Sets `text` to the text of `bytes` (valid until the next call); `last` says that the
    // input ends with them. False on bytes that are not UTF-8; BadOffset() then gives the
    // offset in the whole input of the first byte that is not part of a valid sequence.
    bool Decode(std::string_view bytes, bool last, std::u16string_view& text);
    std::uint64_t BadOffset() const { return badOffset_; }

  private:
    std::unique_ptr<char16_t[]> decoded_, text_;  // reused from piece to piece
    std::size_t capacity_ = 0;
    std::string pending_;       // a sequence cut short at the end of the last piece
    std::uint64_t offset_ = 0;  // offset in the input of the first byte not decoded yet
    std::uint64_t badOffset_ = 0;
    bool started_ = false;  // the start was checked for a byte-order mark
    bool afterCr_ = false;  // the last character decoded was a CR
};

// Decodes GB18030 read in pieces of any size, with the same line breaks, byte-order mark and
// strictness as Utf8Reader, and code page 936 (GBK) text too: a 0x80 where a character starts
// is code page 936's euro sign (DecodeGb18030). BadOffset() gives the offset in the whole
// input of the first byte of the first bad sequence, wherever the pieces end.
class Gb18030Reader {
  public:
    Gb18030Reader();
    ~Gb18030Reader();
    bool Decode(std::string_view bytes, bool last, std::u16string_view& text);
    std::uint64_t BadOffset() const { return badOffset_; }

  private:
    ConverterPtr converter_;  // keeps a cut sequence
    std::unique_ptr<char16_t[]> decoded_, text_;
    std::size_t capacity_ = 0;
    std::uint64_t offset_ = 0;  // bytes the converter has taken
    std::uint64_t badOffset_ = 0;
    bool started_ = false;
    bool afterCr_ = false;
};

// Encodes text written in pieces to UTF-8, every line break (CR LF, a lone CR or a lone LF)
// as `lineEnd`: a CR at the end of a piece waits to see whether an LF follows, and a lead
// surrogate whether its trail does, so the bytes do not depend on where the pieces end. An
// unpaired surrogate is written as U+FFFD.
class Utf8Writer {
  public:
    explicit Utf8Writer(std::u16string_view lineEnd) : lineEnd_(lineEnd) {}
    // The bytes of `text` (valid until the next call); `last` says that the text ends with it.
    std::string_view Encode(std::u16string_view text, bool last);

  private:
    std::u16string_view lineEnd_;
    std::unique_ptr<char[]> bytes_;  // reused from piece to piece
    std::size_t capacity_ = 0;
    std::u16string held_;  // a CR or lead surrogate at the end of the last piece
    std::u16string joined_;
};

}  // namespace quillet
