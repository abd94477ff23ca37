#pragma once

#include <cassert>
#include <cstring>
#include <string>
#include <string_view>

namespace quillet {

// A finished text that owns its characters; handing it on costs no copy.
class TextBuffer {
  public:
    TextBuffer() = default;
    explicit TextBuffer(std::u16string text) : text_(std::move(text)) {}
    std::u16string_view view() const { return text_; }
    std::u16string str() const { return text_; }

  private:
    std::u16string text_;
};

// Appends to a string that the caller keeps and reuses: what it holds stays, and its
// storage is grown only when a text needs more room than any before. Callers make room with
// Reserve for what they are about to write (debug builds check that they never write past
// it); the string is trimmed to what was written when the writer goes away. Items are a few
// characters long, so a plain copy loop beats a call to memcpy per item.
class TextWriter {
  public:
    explicit TextWriter(std::u16string& storage) : s_(storage) { Point(storage.size()); }
    ~TextWriter() { s_.resize(size()); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Makes room for `units` more characters.
    void Reserve(std::size_t units) {
        if (static_cast<std::size_t>(limit_ - end_) >= units) return;
        const std::size_t used = size();
        s_.resize(used + units);
        Point(used);
    }
    void Put(std::u16string_view s) {
        assert(static_cast<std::size_t>(limit_ - end_) >= s.size());
        if (s.size() <= 16) {
            for (char16_t c : s) *end_++ = c;
        } else {
            std::memcpy(end_, s.data(), s.size() * sizeof(char16_t));
            end_ += s.size();
        }
    }
    void Put(char16_t c) {
        assert(end_ < limit_);
        *end_++ = c;
    }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

  private:
    void Point(std::size_t used) {
        begin_ = s_.data();
        end_ = begin_ + used;
        limit_ = begin_ + s_.size();
    }
    std::u16string& s_;
    char16_t* begin_;
    char16_t* end_;
    char16_t* limit_;
};

}  // namespace quillet
