/*
 * FindIn scans an entry table in order, compares names without regard to ASCII case and sets bytes
 * to the [begin, end) range of the first entry that matches. FindEmbeddedResource applies it to
 * the asset table.
 */
#include "resources/EmbeddedResources.h"

#include <algorithm>
#include <cctype>

namespace quillet {

namespace detail {
bool FindIn(const EmbeddedEntry* entries, std::size_t count, std::string_view name,
            std::span<const std::uint8_t>& bytes) {
    auto sameNameIgnoringCase = [](std::string_view a, std::string_view b) {
        return std::ranges::equal(a, b, [](char x, char y) {
            // The casts to unsigned char keep bytes above 0x7F valid arguments for std::toupper.
            return std::toupper(static_cast<unsigned char>(x)) ==
                   std::toupper(static_cast<unsigned char>(y));
        });
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (sameNameIgnoringCase(name, entries[i].name)) {
            bytes = std::span<const std::uint8_t>(entries[i].begin, entries[i].end);
            return true;
        }
    }
    // On a miss, bytes is left as the caller passed it.
    return false;
}
}  // namespace detail

bool FindEmbeddedResource(std::string_view name, std::span<const std::uint8_t>& bytes) {
    return detail::FindIn(detail::kEmbeddedEntries, detail::kEmbeddedEntryCount, name, bytes);
}

}  // namespace quillet
