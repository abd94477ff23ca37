#include "engine/KeyTrie.h"

#include <algorithm>

namespace quillet {

void KeyTrie::Add(std::u16string_view key, std::int32_t row) {
    if (key.empty()) return;
    if (buildRoot_.empty()) buildRoot_.assign(0x10000, -1);
    std::int32_t node = buildRoot_[key[0]];
    if (node < 0) {
        node = static_cast<std::int32_t>(build_.size());
        build_.emplace_back();
        buildRoot_[key[0]] = node;
    }
    for (std::size_t i = 1; i < key.size(); ++i) {
        auto& children = build_[static_cast<std::size_t>(node)].children;
        auto it = std::find_if(children.begin(), children.end(),
                               [c = key[i]](const auto& child) { return child.first == c; });
        if (it != children.end()) {
            node = it->second;
        } else {
            const auto next = static_cast<std::int32_t>(build_.size());
            children.emplace_back(key[i], next);
            build_.emplace_back();  // may reallocate: `children` is not used after this
            node = next;
        }
    }
    auto& target = build_[static_cast<std::size_t>(node)].row;
    if (target == kNoRow || row < target) target = row;
}

void KeyTrie::Compile() {
    nodes_.assign(build_.size(), Node{});
    childChars_.clear();
    childNodes_.clear();
    for (std::size_t i = 0; i < build_.size(); ++i) {
        auto& children = build_[i].children;
        std::sort(children.begin(), children.end());
        nodes_[i].row = build_[i].row;
        nodes_[i].firstChild = static_cast<std::uint32_t>(childChars_.size());
        nodes_[i].childCount = static_cast<std::uint32_t>(children.size());
        for (const auto& [c, n] : children) {
            childChars_.push_back(c);
            childNodes_.push_back(n);
        }
    }
    rootChild_ = std::move(buildRoot_);
    build_.clear();
    build_.shrink_to_fit();
    buildRoot_.clear();
}

std::int32_t KeyTrie::FindChild(const Node& n, char16_t c) const {
    const char16_t* begin = childChars_.data() + n.firstChild;
    const char16_t* end = begin + n.childCount;
    if (n.childCount <= 8) {
        for (const char16_t* p = begin; p != end; ++p)
            if (*p == c) return childNodes_[static_cast<std::size_t>(p - childChars_.data())];
        return -1;
    }
    const char16_t* p = std::lower_bound(begin, end, c);
    if (p == end || *p != c) return -1;
    return childNodes_[static_cast<std::size_t>(p - childChars_.data())];
}

}  // namespace quillet
