#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace quillet {

// An array of a compiled matcher: either owned, when the tables were compiled in this
// process, or a view into a read-only table image that outlives it. Copies share the same
// elements, so passes with identical arrays hold them once.
template <typename T>
class TableArray {
  public:
    TableArray() = default;
    explicit TableArray(std::vector<T> owned)
        : owned_(std::make_shared<const std::vector<T>>(std::move(owned))), view_(*owned_) {}
    static TableArray View(std::span<const T> view) {
        TableArray array;
        array.view_ = view;
        return array;
    }

    const T& operator[](std::size_t i) const { return view_[i]; }
    const T* data() const { return view_.data(); }
    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    std::span<const T> span() const { return view_; }
    auto begin() const { return view_.begin(); }
    auto end() const { return view_.end(); }

  private:
    std::shared_ptr<const std::vector<T>> owned_;
    std::span<const T> view_;
};

}  // namespace quillet
