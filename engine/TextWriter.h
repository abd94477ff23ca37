#pragma once

#include <cassert>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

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
    std::u16string Take() const { return std::u16string(buffer_.get(), end_); }

  private:
    std::unique_ptr<char16_t[]> buffer_;
    char16_t* end_;
    char16_t* limit_;
};

}  // namespace quillet
