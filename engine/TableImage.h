#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/HanziReadings.h"
#include "engine/MarkingPasses.h"

namespace quillet {

// The compiled passes as one read-only block of bytes: a header, then every array of every
// pass once (arrays that passes share are written once), then the arrays of the readings of
// every hanzi (HanziReadings), each aligned for use in place.
// The build writes it from the shipped tables; the programs open it where it lies, so
// nothing is parsed, decoded or copied when they start.
class TableImage {
  public:
    // Every array starts at a multiple of this; the image itself must be as aligned.
    static constexpr std::size_t kAlignment = 64;

    // The image of passes compiled without problems, and of the readings (none by default).
    static std::vector<std::uint8_t> Write(const MarkingPasses& passes,
                                           const HanziReadings& readings = {});

    // Passes whose arrays are views into `image`, which must outlive them and every copy of
    // them. Checks the checksum of the whole image, the range of every header field, the place,
    // bounds and type of every array, every row a matcher can reach and every syllable the
    // readings can reach; on a damaged image returns nullopt and sets `error`. `readings`, when
    // given, gets the readings, views into `image` as well.
    static std::optional<MarkingPasses> Open(std::span<const std::uint8_t> image,
                                             std::string& error, HanziReadings* readings = nullptr);
    // Open without the checksum, for tests only: they show that the other checks alone refuse
    // whatever damage would make a conversion go wrong.
    static std::optional<MarkingPasses> OpenWithoutChecksum(std::span<const std::uint8_t> image,
                                                            std::string& error,
                                                            HanziReadings* readings = nullptr);

    // Open in two steps, for a program that needs the readings seldom or late: the passes,
    // with every check of Open but those of the readings, and then, when they are wanted, the
    // readings of an image whose passes opened so.
    static std::optional<MarkingPasses> OpenPassesFirst(std::span<const std::uint8_t> image,
                                                        std::string& error);
    static bool OpenReadingsAfter(std::span<const std::uint8_t> image, std::string& error,
                                  HanziReadings& readings);

  private:
    static std::optional<MarkingPasses> Open(std::span<const std::uint8_t> image,
                                             std::string& error, bool checksum,
                                             HanziReadings* readings);
    // The passes alone; the readings are opened after them (their checks kept out of this
    // function keep its loops over the matchers as fast as they are).
    static std::optional<MarkingPasses> OpenPasses(std::span<const std::uint8_t> image,
                                                   std::string& error, bool checksum);
};

}  // namespace quillet
