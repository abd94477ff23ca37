#include "resources/EmbeddedResources.h"

namespace quillet {

// Apart from FindEmbeddedResource, so that a program that looks up only its assets does not
// link the tables.
bool FindEmbeddedTable(std::string_view name, std::span<const std::uint8_t>& bytes) {
    return detail::FindIn(detail::kEmbeddedTablesEntries, detail::kEmbeddedTablesEntryCount, name,
                          bytes);
}

}  // namespace quillet
