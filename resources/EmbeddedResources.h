#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quillet {

// Looks up a resource compiled into the program (the six dictionary tables, the progress
// animation and the skin). Names are matched without regard to ASCII case. Returns
// false when no resource has that name.
bool FindEmbeddedResource(std::string_view name, std::span<const std::uint8_t>& bytes);

namespace detail {
struct EmbeddedEntry {
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};
extern const EmbeddedEntry kEmbeddedEntries[];
extern const std::size_t kEmbeddedEntryCount;
}  // namespace detail

}  // namespace quillet
