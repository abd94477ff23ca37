#include "resources/EmbeddedResources.h"

#include <algorithm>
#include <cctype>

namespace quillet {

namespace {
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}
}  // namespace

bool FindEmbeddedResource(std::string_view name, std::span<const std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < detail::kEmbeddedEntryCount; ++i) {
        const auto& entry = detail::kEmbeddedEntries[i];
        if (SameNameIgnoringCase(name, entry.name)) {
            bytes = std::span<const std::uint8_t>(entry.begin, entry.end);
            return true;
        }
    }
    return false;
}

}  // namespace quillet
