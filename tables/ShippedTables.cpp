/*
 * The table image and the surname table are byte ranges between begin and end symbols defined
 * outside C++. Each Open function builds its result once in a function-local static, which the
 * language initialises once even when several threads call; later calls return the same object or
 * pointer. Readings are opened only once OpenShippedTables has opened the passes; otherwise its
 * error is passed on.
 */
#include "tables/ShippedTables.h"

#include <cstdint>
#include <optional>
#include <span>

#include "engine/TableImage.h"

extern "C" const unsigned char quillet_table_image_begin[];
extern "C" const unsigned char quillet_table_image_end[];
extern "C" const unsigned char quillet_surname_table_begin[];
extern "C" const unsigned char quillet_surname_table_end[];

namespace quillet {

std::span<const std::uint8_t> ShippedTableImage() {
    return {quillet_table_image_begin, quillet_table_image_end};
}

const ShippedTables& OpenShippedTables() {
    static const ShippedTables tables = [] {
        // The passes live in their own static so that the pointer stored in opened still points at
        // them after the lambda returns by value.
        static std::optional<MarkingPasses> passes;
        ShippedTables opened;
        passes = TableImage::OpenPassesFirst(ShippedTableImage(), opened.error);
        // On failure passes stays null and opened.error holds the reason set by OpenPassesFirst.
        if (passes) opened.passes = &*passes;
        return opened;
    }();
    return tables;
}

const HanziReadings* OpenShippedReadings(std::string* error) {
    struct Opened {
        HanziReadings readings;
        bool ok = false;
        std::string error;
    };
    static const Opened opened = [] {
        Opened o;
        const ShippedTables& tables = OpenShippedTables();  // checks the image's checksum
        if (!tables.passes)
            o.error = tables.error;
        else
            o.ok = TableImage::OpenReadingsAfter(ShippedTableImage(), o.error, o.readings);
        return o;
    }();
    // The cached error is copied out on every call, not just the first.
    if (error) *error = opened.error;
    return opened.ok ? &opened.readings : nullptr;
}

const std::vector<SurnameRow>* OpenShippedSurnames(std::string* error) {
    struct Opened {
        std::vector<SurnameRow> rows;
        std::string error;
    };
    static const Opened opened = [] {
        Opened o;
        const std::vector<std::string> problems =
            LoadSurnames({quillet_surname_table_begin, quillet_surname_table_end}, o.rows);
        // Only the first problem is kept, and success is judged by the error being empty.
        if (!problems.empty()) o.error = problems.front();
        return o;
    }();
    if (error) *error = opened.error;
    return opened.error.empty() ? &opened.rows : nullptr;
}

}  // namespace quillet
