#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quillet {

// Looks up a resource compiled into the program (the progress animation, the skin and the
// icon). Names are matched without regard to ASCII case. Returns false when no resource has
// that name.
bool FindEmbeddedResource(std::string_view name, std::span<const std::uint8_t>& bytes);

// The same for the six dictionary tables as stored (code page 936 text). Only what loads the
// text tables links them: the build's table compiler and the tests; the programs use the
// compiled image instead.
bool FindEmbeddedTable(std::string_view name, std::span<const std::uint8_t>& bytes);

namespace detail {
struct EmbeddedEntry {
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};
extern const EmbeddedEntry kEmbeddedEntries[];
extern const std::size_t kEmbeddedEntryCount;
extern const EmbeddedEntry kEmbeddedTablesEntries[];
extern const std::size_t kEmbeddedTablesEntryCount;

bool FindIn(const EmbeddedEntry* entries, std::size_t count, std::string_view name,
            std::span<const std::uint8_t>& bytes);
}  // namespace detail

}  // namespace quillet
