#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dictionary/SurnameTable.h"
#include "engine/HanziReadings.h"
#include "engine/MarkingPasses.h"

namespace quillet {

// The passes compiled from the shipped tables when the program was built, used in place
// from the image inside the program: opening them decodes, parses and copies nothing.
struct ShippedTables {
    const MarkingPasses* passes = nullptr;  // null when the image is damaged
    std::string error;                      // why, when it is
};

// Opened on the first call, from any thread; later calls return the same.
const ShippedTables& OpenShippedTables();

// Every reading of every hanzi, from the same image, opened on the first call (from any thread:
// a conversion that does not list readings never checks them); null when the image is damaged,
// and `error`, when given, says why.
const HanziReadings* OpenShippedReadings(std::string* error = nullptr);

// The surname table of the name mode (tables/Surnames.txt as the build checked it), parsed on the
// first call (from any thread); null when it is damaged, and `error`, when given, says why.
const std::vector<SurnameRow>* OpenShippedSurnames(std::string* error = nullptr);

// The image itself, as compiled into the program (aligned for TableImage::Open).
std::span<const std::uint8_t> ShippedTableImage();

}  // namespace quillet
