#include "tables/ShippedTables.h"

#include <cstdint>
#include <optional>
#include <span>

#include "engine/TableImage.h"

extern "C" const unsigned char quillet_table_image_begin[];
extern "C" const unsigned char quillet_table_image_end[];

namespace quillet {

std::span<const std::uint8_t> ShippedTableImage() {
    return {quillet_table_image_begin, quillet_table_image_end};
}

const ShippedTables& OpenShippedTables() {
    static const ShippedTables tables = [] {
        static std::optional<MarkingPasses> passes;
        static HanziReadings readings;
        ShippedTables opened;
        passes = TableImage::Open(ShippedTableImage(), opened.error, &readings);
        if (passes) {
            opened.passes = &*passes;
            opened.readings = &readings;
        }
        return opened;
    }();
    return tables;
}

}  // namespace quillet
