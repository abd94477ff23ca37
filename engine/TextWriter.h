#pragma once

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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

// A growable text whose spare room is left unset, so that making room costs nothing until it
// is written. Reused from piece to piece, it grows only when a piece needs more room than any
// before.
class TextStore {
  public:
    std::u16string_view view() const { return {data_.get(), size_}; }
    // The text to change in place (its length stays).
    char16_t* data() { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    void assign(std::u16string_view text) {
        clear();
        append(text);
    }
    void append(std::u16string_view text) {
        Grow(text.size());
        if (!text.empty()) std::memcpy(data_.get() + size_, text.data(), text.size() * 2);
        size_ += text.size();
    }
    // Drops the first `count` characters.
    // The end of the room: the characters up to it can be read, though those past size() are
    // unset. Lets short items be copied a block at a time (TextWriter::Put).
    const char16_t* ReadableEnd() const { return data_.get() + capacity_; }
    void EraseFront(std::size_t count) {
        std::memmove(data_.get(), data_.get() + count, (size_ - count) * 2);
        size_ -= count;
    }

  private:
    friend class TextWriter;
    // Makes room for `units` more characters after the text. realloc grows a large block where
    // it is (the system moves its pages and copies nothing), so a long text held while it grows
    // costs its own size, not twice that.
    void Grow(std::size_t units) {
        if (capacity_ - size_ >= units) return;
        const std::size_t capacity = std::max(size_ + units, 2 * capacity_ + 1024);
        void* data = std::realloc(data_.get(), capacity * sizeof(char16_t));
        if (!data) throw std::bad_alloc();
        data_.release();
        data_.reset(static_cast<char16_t*>(data));
        capacity_ = capacity;
    }
    struct Free {
        void operator()(char16_t* p) const { std::free(p); }
    };
    std::unique_ptr<char16_t, Free> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Appends to a TextStore. Callers make room with Reserve for what they are about to write
// (debug builds check that they never write past it); the store takes the new length when
// the writer goes away. Items are a few characters long, so a plain copy loop beats a call to
// memcpy per item.
class TextWriter {
  public:
    explicit TextWriter(TextStore& store) : store_(store) { Point(); }
    ~TextWriter() { store_.size_ = size(); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Makes room for `units` more characters (and a few more, for block copies).
    void Reserve(std::size_t units) {
        if (static_cast<std::size_t>(limit_ - end_) >= units + kBlock) return;
        store_.size_ = size();
        store_.Grow(units + kBlock);
        Point();
    }
    // Put for a text that can be read up to `readable`: when it is no longer than a block and
    // a whole block can be read, it is copied as one block. Items and readings are a few
    // characters long; this saves a copy loop per item.
    void Put(std::u16string_view s, const char16_t* readable) {
        if (s.size() <= kBlock && readable - s.data() >= static_cast<std::ptrdiff_t>(kBlock)) {
            assert(limit_ - end_ >= static_cast<std::ptrdiff_t>(kBlock));
            std::memcpy(end_, s.data(), kBlock * sizeof(char16_t));
            end_ += s.size();
        } else {
            Put(s);
        }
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
    // Put(s, readable), then c.
    void Put(std::u16string_view s, const char16_t* readable, char16_t c) {
        Put(s, readable);
        *end_++ = c;
    }
    void Put(char16_t c) {
        assert(end_ < limit_);
        *end_++ = c;
    }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    // For a loop that writes many short items: the position to write at, and after the loop
    // the position it got to. What the loop writes must fit in what was reserved.
    char16_t* At() const { return end_; }
    void MoveTo(char16_t* end) {
        assert(end >= end_ && end <= limit_);
        end_ = end;
    }
    // Copies s to `to` a block at a time when s is no longer than a block and the block can be
    // read (see Put(s, readable)); returns the end of the copy. Room for a block must follow.
    static char16_t* Copy(char16_t* to, std::u16string_view s, const char16_t* readable) {
        if (s.size() <= kBlock && readable - s.data() >= static_cast<std::ptrdiff_t>(kBlock)) {
            std::memcpy(to, s.data(), kBlock * sizeof(char16_t));
        } else if (!s.empty()) {
            std::memcpy(to, s.data(), s.size() * sizeof(char16_t));
        }
        return to + s.size();
    }
    // Hands what was written to `drain`, which may take it out of the store (TextStore::clear),
    // and writes on at the store's end.
    template <class Fn>
    void Drain(Fn& drain) {
        store_.size_ = size();
        drain();
        Point();
    }
    // How far p (a position from At) is from the start.
    std::size_t OffsetOf(const char16_t* p) const { return static_cast<std::size_t>(p - begin_); }
    // Drops what was written after the first `size` characters.
    void Truncate(std::size_t size) { end_ = begin_ + size; }

  private:
    static constexpr std::size_t kBlock = 16;
    void Point() {
        begin_ = store_.data_.get();
        end_ = begin_ + store_.size_;
        limit_ = begin_ + store_.capacity_;
    }
    TextStore& store_;
    char16_t* begin_;
    char16_t* end_;
    char16_t* limit_;
};

}  // namespace quillet
