#pragma once

#include <cassert>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

// A finished text that owns its characters; handing it on costs no copy.
class TextBuffer {
  public:
    TextBuffer() = default;
    TextBuffer(std::unique_ptr<char16_t[]> data, std::size_t size)
        : data_(std::move(data)), size_(size) {}
    std::u16string_view view() const { return {data_.get(), size_}; }
    std::u16string str() const { return std::u16string(view()); }

  private:
    std::unique_ptr<char16_t[]> data_;
    std::size_t size_ = 0;
};

// Appends to a buffer sized once for the largest possible result. Items are a few
// characters long, so a plain copy loop beats a call to memcpy per item. Callers size it
// from what they are about to write; debug builds check that they never write past it.
class TextWriter {
  public:
    explicit TextWriter(std::size_t capacity)
        : buffer_(new char16_t[capacity + 1]), end_(buffer_.get()), limit_(end_ + capacity) {}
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
    // A copy of what has been written; the writer keeps its buffer.
    std::u16string CopyText() const { return std::u16string(buffer_.get(), end_); }
    // Hands the buffer over without a copy; the writer must not be used afterwards.
    TextBuffer MoveText() && {
        const auto size = static_cast<std::size_t>(end_ - buffer_.get());
        return TextBuffer(std::move(buffer_), size);
    }

  private:
    std::unique_ptr<char16_t[]> buffer_;
    char16_t* end_;
    char16_t* limit_;
};

}  // namespace quillet
