#include "engine/TableImage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/FastScan.h"

namespace quillet {

namespace {

// Layout: Header, TrieRecord[trieCount], ArrayRecord[arrayCount], then the arrays (those of the
// passes, the key character set, then those of the readings), each at a multiple of kAlignment.
// Integers are stored in the byte order of the machine that built the image, which is the machine
// that runs it; kByteOrder tells a mismatch. The size is a multiple of kAlignment; the checksum
// covers every byte, its own field read as zero.
constexpr char kMagic[8] = {'Q', 'U', 'I', 'L', 'T', 'A', 'B', 'S'};
// 2: the checksum, and the readings carry kSyllableMark; 3: the readings of every hanzi; 4: the
// rows of the character passes' keys that are surrogate pairs
constexpr std::uint32_t kVersion = 4;
constexpr std::uint32_t kByteOrder = 0x01020304;
constexpr std::int32_t kNone = -1;  // an array or trie index that names nothing
constexpr std::size_t kPassCount = 5;
constexpr std::uint32_t kMaxArrays = 64;
constexpr const char* kPassNames[kPassCount] = {
    "the marking pass", "the toneless word pass", "the toned word pass",
    "the toneless character pass", "the toned character pass"};

// The letters of the readings' syllables: a-z, ü and the lower-case marked vowels.
constexpr auto kSyllableLetters = [] {
    std::array<bool, 0x200> letters{};
    for (char16_t c = u'a'; c <= u'z'; ++c) letters[c] = true;
    for (const char16_t c : std::u16string_view(u"üāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜ")) letters[c] = true;
    return letters;
}();

struct ArrayRecord {
    std::uint64_t offset;  // from the start of the image
    std::uint64_t count;
    std::uint32_t elementSize;
    std::uint32_t reserved;
};
struct TrieRecord {
    std::int32_t first, firstRow, edges, rows, pairFilter, reserved;
};
struct PassRecord {
    std::int32_t trie, pool, spans, singleUnitRow;
    std::uint64_t maxGrowth;
    std::int32_t pairRow, reserved;
};
// The arrays of HanziReadings, all of them or none.
struct ReadingsRecord {
    std::int32_t hanzi, first, syllables, starts, text, reserved;
};
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t byteOrder;
    std::uint64_t size;
    std::uint32_t arrayCount;
    std::uint32_t trieCount;
    std::uint32_t oneScan;  // bit 0: toneless, bit 1: toned
    std::int32_t keyChars;
    PassRecord passes[kPassCount];  // MarkHanzi, words PY, PYSD, characters PY, PYSD
    std::uint64_t checksum;         // ImageChecksum of the image, this field read as zero
    ReadingsRecord readings;
};
constexpr std::size_t kChecksumAt = offsetof(Header, checksum);
static_assert(std::is_trivially_copyable_v<Header> && sizeof(Header) % 8 == 0);
static_assert(sizeof(TrieRecord) % 8 == 0 && sizeof(ArrayRecord) % 8 == 0);

// memcpy that accepts empty ranges given as null pointers.
void CopyBytes(void* to, const void* from, std::size_t size) {
    if (size != 0) std::memcpy(to, from, size);
}

std::size_t AlignUp(std::size_t n) {
    return (n + TableImage::kAlignment - 1) / TableImage::kAlignment * TableImage::kAlignment;
}

// Collects the arrays to write, each once however many passes share it.
class ArrayList {
  public:
    template <typename T>
    std::int32_t Add(const TableArray<T>& array) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (array.empty()) return kNone;
        for (std::size_t i = 0; i < arrays_.size(); ++i)
            if (arrays_[i].data == array.data() && arrays_[i].count == array.size() &&
                arrays_[i].elementSize == sizeof(T))
                return static_cast<std::int32_t>(i);
        arrays_.push_back({array.data(), array.size(), sizeof(T)});
        return static_cast<std::int32_t>(arrays_.size() - 1);
    }

    struct Entry {
        const void* data;
        std::size_t count;
        std::size_t elementSize;
    };
    const std::vector<Entry>& Entries() const { return arrays_; }

  private:
    std::vector<Entry> arrays_;
};

}  // namespace

std::vector<std::uint8_t> TableImage::Write(const MarkingPasses& passes,
                                            const HanziReadings& readings) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.byteOrder = kByteOrder;
    header.oneScan = (passes.oneScan_[0] ? 1u : 0u) | (passes.oneScan_[1] ? 2u : 0u);

    ArrayList arrays;
    std::vector<const KeyTrie*> tries;
    std::vector<TrieRecord> trieRecords;
    const ReplacementPass* all[kPassCount] = {&passes.markHanzi_, &passes.wordsPY_,
                                              &passes.wordsPYSD_, &passes.charsPY_,
                                              &passes.charsPYSD_};
    for (std::size_t p = 0; p < kPassCount; ++p) {
        const ReplacementPass& pass = *all[p];
        PassRecord& record = header.passes[p];
        record.trie = kNone;
        if (pass.trie_) {
            const auto known = std::find(tries.begin(), tries.end(), pass.trie_.get());
            record.trie = static_cast<std::int32_t>(known - tries.begin());
            if (known == tries.end()) {
                const KeyTrie& t = *pass.trie_;
                tries.push_back(&t);
                trieRecords.push_back({arrays.Add(t.first_), arrays.Add(t.firstRow_),
                                       arrays.Add(t.edges_), arrays.Add(t.rows_),
                                       arrays.Add(t.pairFilter_), 0});
            }
        }
        record.pool = arrays.Add(pass.pool_);
        record.spans = arrays.Add(pass.spans_);
        record.singleUnitRow = arrays.Add(pass.singleUnitRow_);
        record.pairRow = arrays.Add(pass.pairRow_);
        record.maxGrowth = pass.maxGrowth_;
    }
    header.keyChars = arrays.Add(passes.keyChars_);
    header.readings = {arrays.Add(readings.hanzi_),     arrays.Add(readings.first_),
                       arrays.Add(readings.syllables_), arrays.Add(readings.starts_),
                       arrays.Add(readings.text_),      0};
    header.trieCount = static_cast<std::uint32_t>(tries.size());
    header.arrayCount = static_cast<std::uint32_t>(arrays.Entries().size());

    std::vector<ArrayRecord> records;
    std::size_t offset = AlignUp(sizeof(Header) + trieRecords.size() * sizeof(TrieRecord) +
                                 arrays.Entries().size() * sizeof(ArrayRecord));
    for (const auto& entry : arrays.Entries()) {
        records.push_back({offset, entry.count, static_cast<std::uint32_t>(entry.elementSize), 0});
        offset = AlignUp(offset + entry.count * entry.elementSize);
    }
    header.size = offset;

    std::vector<std::uint8_t> image(offset, 0);
    std::uint8_t* out = image.data();
    std::memcpy(out, &header, sizeof header);
    out += sizeof header;
    CopyBytes(out, trieRecords.data(), trieRecords.size() * sizeof(TrieRecord));
    out += trieRecords.size() * sizeof(TrieRecord);
    CopyBytes(out, records.data(), records.size() * sizeof(ArrayRecord));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& entry = arrays.Entries()[i];
        std::memcpy(image.data() + records[i].offset, entry.data, entry.count * entry.elementSize);
    }
    const std::uint64_t checksum = ImageChecksum(image, kChecksumAt);
    std::memcpy(image.data() + kChecksumAt, &checksum, sizeof checksum);
    return image;
}

namespace {

// Reads the records of an image and hands out its arrays as views, checking every bound.
class Reader {
  public:
    Reader(std::span<const std::uint8_t> image, std::string& error)
        : image_(image), error_(error) {}

    bool Fail(const std::string& what) {
        error_ = "the table image is damaged: " + what;
        return false;
    }

    bool ReadDirectory(Header& header, bool checksum) {
        if (reinterpret_cast<std::uintptr_t>(image_.data()) % alignof(std::uint64_t) != 0)
            return Fail("it is not aligned in memory");
        if (image_.size() < sizeof(Header)) return Fail("it is shorter than its header");
        std::memcpy(&header, image_.data(), sizeof header);
        if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0)
            return Fail("it does not start with its signature");
        if (header.version != kVersion)
            return Fail("it has version " + std::to_string(header.version) + ", not " +
                        std::to_string(kVersion));
        if (header.byteOrder != kByteOrder) return Fail("it was built for another byte order");
        if (header.size != image_.size())
            return Fail("it holds " + std::to_string(image_.size()) + " bytes, its header says " +
                        std::to_string(header.size));
        if (image_.size() % TableImage::kAlignment != 0)
            return Fail("its size is not a multiple of " + std::to_string(TableImage::kAlignment));
        if (checksum && ImageChecksum(image_, kChecksumAt) != header.checksum)
            return Fail("its checksum does not match its content");
        if (header.arrayCount > kMaxArrays || header.trieCount > kPassCount)
            return Fail("its header counts too many arrays or matchers");
        if ((header.oneScan & ~3u) != 0) return Fail("its header has an unknown flag");
        if (header.readings.reserved != 0)
            return Fail("the readings' record has a reserved field set");
        const std::size_t directory = sizeof(Header) + header.trieCount * sizeof(TrieRecord) +
                                      header.arrayCount * sizeof(ArrayRecord);
        if (directory > image_.size()) return Fail("it is shorter than its directory");
        tries_.resize(header.trieCount);
        CopyBytes(tries_.data(), image_.data() + sizeof(Header),
                  tries_.size() * sizeof(TrieRecord));
        for (const TrieRecord& t : tries_)
            if (t.reserved != 0) return Fail("a matcher's record has a reserved field set");
        arrays_.resize(header.arrayCount);
        CopyBytes(arrays_.data(),
                  image_.data() + sizeof(Header) + tries_.size() * sizeof(TrieRecord),
                  arrays_.size() * sizeof(ArrayRecord));
        // The arrays lie back to back in the order of their records, each at the first aligned
        // byte after the one before it, the first after the directory, and the last ends the
        // image: nothing overlaps, and no offset can move unnoticed.
        std::uint64_t next = AlignUp(directory);
        for (std::size_t i = 0; i < arrays_.size(); ++i) {
            const ArrayRecord& r = arrays_[i];
            const std::string which = "array " + std::to_string(i);
            if (r.reserved != 0) return Fail(which + " has a reserved field set");
            if (r.elementSize != 1 && r.elementSize != 2 && r.elementSize != 4 &&
                r.elementSize != 8)
                return Fail(which + " has elements of " + std::to_string(r.elementSize) + " bytes");
            if (r.count == 0) return Fail(which + " is empty");
            if (r.offset != next)
                return Fail(which + " does not start where the one before it ends");
            if (r.count > (image_.size() - r.offset) / r.elementSize)
                return Fail(which + " reaches outside the image");
            next = AlignUp(static_cast<std::size_t>(r.offset + r.count * r.elementSize));
        }
        if (next != image_.size()) return Fail("its last array does not end the image");
        return true;
    }

    // The array `index` as a view; `count`, when given, is the size it must have.
    template <typename T>
    bool Get(std::int32_t index, const char* what, TableArray<T>& out,
             std::size_t count = SIZE_MAX) {
        out = {};
        if (index == kNone) {
            if (count != SIZE_MAX) return Fail(std::string(what) + ": missing");
            return true;
        }
        if (index < 0 || static_cast<std::size_t>(index) >= arrays_.size())
            return Fail(std::string(what) + ": no such array");
        const ArrayRecord& r = arrays_[static_cast<std::size_t>(index)];
        if (r.elementSize != sizeof(T)) return Fail(std::string(what) + ": wrong element type");
        if (r.offset % TableImage::kAlignment != 0 || r.offset > image_.size() ||
            r.count > (image_.size() - r.offset) / sizeof(T))
            return Fail(std::string(what) + ": outside the image");
        if (count != SIZE_MAX && r.count != count)
            return Fail(std::string(what) + ": " + std::to_string(r.count) +
                        " entries instead of " + std::to_string(count));
        out = TableArray<T>::View({reinterpret_cast<const T*>(image_.data() + r.offset),
                                   static_cast<std::size_t>(r.count)});
        return true;
    }

    const TrieRecord& Trie(std::size_t i) const { return tries_[i]; }

    // The records name the arrays in the order Write adds them: pass by pass, the arrays of
    // its matcher when the pass is the first to use it, its readings, its rows and its
    // character table, then the key character set, then the five arrays of the readings of
    // every hanzi. Each index names the next array, or
    // nothing (-1); only a matcher and a character table may be one an earlier pass named, as
    // passes with the same keys share them. So no index can point at another array unnoticed.
    bool CheckOrder(const Header& header) {
        std::int64_t arrays = 0, matchers = 0;
        auto next = [&](std::int32_t index, bool mayShare) {
            if (index == kNone) return true;
            if (index == arrays) return ++arrays, true;
            return mayShare && index >= 0 && index < arrays;
        };
        bool ok = true;
        for (const PassRecord& r : header.passes) {
            if (r.trie == matchers && matchers < static_cast<std::int64_t>(tries_.size())) {
                const TrieRecord& t = tries_[static_cast<std::size_t>(matchers++)];
                ok = ok && next(t.first, false) && next(t.firstRow, false) &&
                     next(t.edges, false) && next(t.rows, false) && next(t.pairFilter, false);
            } else if (r.trie != kNone && (r.trie < 0 || r.trie >= matchers)) {
                ok = false;
            }
            ok = ok && next(r.pool, false) && next(r.spans, false) && next(r.singleUnitRow, true) &&
                 next(r.pairRow, true);
        }
        const ReadingsRecord& readings = header.readings;
        ok = ok && next(header.keyChars, false) && next(readings.hanzi, false) &&
             next(readings.first, false) && next(readings.syllables, false) &&
             next(readings.starts, false) && next(readings.text, false) &&
             arrays == static_cast<std::int64_t>(arrays_.size()) &&
             matchers == static_cast<std::int64_t>(tries_.size());
        return ok || Fail("its records name arrays or matchers out of the order they are written");
    }

  private:
    std::span<const std::uint8_t> image_;
    std::string& error_;
    std::vector<TrieRecord> tries_;
    std::vector<ArrayRecord> arrays_;
};

std::nullopt_t Refuse(Reader& reader, const std::string& what) {
    reader.Fail(what);
    return std::nullopt;
}

// The bitwise or of every value and of `from` - value in 16 bits: where `from` is below 2^15,
// its top bit is set when some value is larger than `from` (a value from 2^15 on sets it
// itself). Apart from its caller, whose other loops keep the compiler from turning this one
// into vector code.
[[gnu::noinline]] std::uint16_t OrOfDifferences(std::uint16_t from, const std::uint16_t* values,
                                                std::size_t count) {
    std::uint16_t out = 0;
    for (std::size_t i = 0; i < count; ++i)
        out |= static_cast<std::uint16_t>(values[i] | static_cast<std::uint16_t>(from - values[i]));
    return out;
}

// The arrays of the readings (engine/HanziReadings.h) named by `record`, as views, or false
// after a message: none of them, or all five, where every index and offset a lookup follows
// lies inside the array it names, and the hanzi ascend for the lookup to find them. Each loop
// only collects whether something does not hold, so that it runs as vector code.
bool OpenReadings(Reader& reader, const ReadingsRecord& record,
                  TableArray<std::uint32_t>& hanziArray, TableArray<std::uint32_t>& firstArray,
                  TableArray<std::uint16_t>& syllableArray, TableArray<std::uint32_t>& startArray,
                  TableArray<char16_t>& textArray) {
    if (record.hanzi == kNone) {
        if (record.first != kNone || record.syllables != kNone || record.starts != kNone ||
            record.text != kNone)
            return reader.Fail("the readings have no hanzi");
        return true;
    }
    if (!reader.Get(record.hanzi, "the hanzi of the readings", hanziArray) ||
        !reader.Get(record.first, "the reading table of the readings", firstArray,
                    hanziArray.size() + 1) ||
        !reader.Get(record.syllables, "the readings", syllableArray) ||
        !reader.Get(record.starts, "the syllable table of the readings", startArray) ||
        !reader.Get(record.text, "the syllables of the readings", textArray))
        return false;
    // The loops below use arithmetic that holds for values below 2^31, which the first loop
    // of each checks too.
    const std::uint32_t* hanzi = hanziArray.data();
    const std::size_t n = hanziArray.size();  // not 0: no array is empty
    std::uint32_t all = 0, misfit = 0;
    for (std::size_t i = 0; i < n; ++i) all |= hanzi[i];
    for (std::size_t i = 0; i + 1 < n; ++i) misfit |= hanzi[i + 1] - hanzi[i] - 1;  // ascending
    // Ascending: the first hanzi from U+D800 on must be past the surrogates.
    const std::uint32_t* pastHigh = std::lower_bound(hanzi, hanzi + n, 0xD800u);
    if (all > 0x1FFFFF || (misfit & 0x80000000u) != 0 || hanzi[n - 1] > 0x10FFFF ||
        (pastHigh != hanzi + n && *pastHigh < 0xE000))
        return reader.Fail("the hanzi of the readings are not ascending code points");
    const std::uint32_t* first = firstArray.data();
    all = 0;
    for (std::size_t i = 0; i <= n; ++i) all |= first[i];
    for (std::size_t i = 0; i < n; ++i) misfit |= first[i + 1] - first[i] - 1;  // ascending
    if (all > 0x7FFFFFFF || (misfit & 0x80000000u) != 0 || first[0] != 0 ||
        first[n] != syllableArray.size())
        return reader.Fail("the reading table of the readings does not match its readings");
    const std::size_t syllableCount = startArray.size() - (startArray.empty() ? 0 : 1);
    if (syllableCount == 0 || syllableCount > 0x8000)
        return reader.Fail("the syllable table of the readings does not match its syllables");
    const std::uint16_t* syllables = syllableArray.data();
    const auto lastSyllable = static_cast<std::uint16_t>(syllableCount - 1);
    if ((OrOfDifferences(lastSyllable, syllables, syllableArray.size()) & 0x8000u) != 0)
        return reader.Fail("a reading names a syllable the readings lack");
    const std::uint32_t* starts = startArray.data();
    all = 0;
    for (std::size_t k = 0; k <= syllableCount; ++k) all |= starts[k];
    for (std::size_t k = 0; k < syllableCount; ++k) {
        const std::uint32_t letters = starts[k + 1] - starts[k] - 1;  // 0..5 for 1..6 letters
        misfit |= letters | (5 - letters);
    }
    if (all > 0x7FFFFFFF || (misfit & 0x80000000u) != 0 || starts[0] != 0 ||
        starts[syllableCount] != textArray.size())
        return reader.Fail("the syllable table of the readings does not match its syllables");
    std::uint32_t known = 1;
    for (const char16_t c : textArray)
        known &= static_cast<std::uint32_t>(kSyllableLetters[c & 0x1FF]) & (c < 0x200 ? 1u : 0u);
    if (known == 0)
        return reader.Fail("a syllable of the readings holds a character no syllable has");
    return true;
}

}  // namespace

std::optional<MarkingPasses> TableImage::Open(std::span<const std::uint8_t> image,
                                              std::string& error, HanziReadings* readings) {
    return Open(image, error, true, readings);
}

std::optional<MarkingPasses> TableImage::OpenWithoutChecksum(std::span<const std::uint8_t> image,
                                                             std::string& error,
                                                             HanziReadings* readings) {
    return Open(image, error, false, readings);
}

std::optional<MarkingPasses> TableImage::OpenPassesFirst(std::span<const std::uint8_t> image,
                                                         std::string& error) {
    return OpenPasses(image, error, true);
}

bool TableImage::OpenReadingsAfter(std::span<const std::uint8_t> image, std::string& error,
                                   HanziReadings& readings) {
    error.clear();
    Reader reader(image, error);
    Header header;
    HanziReadings opened;
    // The checksum has passed with the passes; read again, the directory only gives the records.
    if (!reader.ReadDirectory(header, false) ||
        !OpenReadings(reader, header.readings, opened.hanzi_, opened.first_, opened.syllables_,
                      opened.starts_, opened.text_))
        return false;
    readings = std::move(opened);
    return true;
}

std::optional<MarkingPasses> TableImage::Open(std::span<const std::uint8_t> image,
                                              std::string& error, bool checksum,
                                              HanziReadings* readings) {
    std::optional<MarkingPasses> passes = OpenPasses(image, error, checksum);
    HanziReadings opened;
    if (!passes) return std::nullopt;
    Reader reader(image, error);
    Header header;
    // The directory and the checksum have passed; read again, it only gives the records.
    if (!reader.ReadDirectory(header, false) ||
        !OpenReadings(reader, header.readings, opened.hanzi_, opened.first_, opened.syllables_,
                      opened.starts_, opened.text_))
        return std::nullopt;
    if (readings) *readings = std::move(opened);
    return passes;
}

std::optional<MarkingPasses> TableImage::OpenPasses(std::span<const std::uint8_t> image,
                                                    std::string& error, bool checksum) {
    error.clear();
    Reader reader(image, error);
    Header header;
    if (!reader.ReadDirectory(header, checksum) || !reader.CheckOrder(header)) return std::nullopt;

    MarkingPasses passes;
    ReplacementPass* all[kPassCount] = {&passes.markHanzi_, &passes.wordsPY_, &passes.wordsPYSD_,
                                        &passes.charsPY_, &passes.charsPYSD_};
    // The largest row each character table names, found once however many passes share it.
    struct Largest {
        const std::int32_t *table, *pairs;
        std::int32_t row, unitRow;  // the largest row named, and by a one-unit key
    };
    std::vector<Largest> largestRows;
    for (std::size_t p = 0; p < kPassCount; ++p) {
        const PassRecord& r = header.passes[p];
        ReplacementPass& pass = *all[p];
        const std::string which = kPassNames[p];
        if (!reader.Get(r.pool, ("the readings of " + which).c_str(), pass.pool_) ||
            !reader.Get(r.spans, ("the row table of " + which).c_str(), pass.spans_) ||
            (r.singleUnitRow != kNone &&
             !reader.Get(r.singleUnitRow, ("the character table of " + which).c_str(),
                         pass.singleUnitRow_, 0x10000)) ||
            !reader.Get(r.pairRow, ("the pair table of " + which).c_str(), pass.pairRow_))
            return std::nullopt;
        if (pass.pairRow_.size() % 1024 != 0)
            return Refuse(reader, which + " has a pair table that is no whole number of blocks");
        if (r.trie != kNone &&
            (r.trie < 0 || static_cast<std::uint32_t>(r.trie) >= header.trieCount))
            return Refuse(reader, which + " names no matcher");
        if (r.trie != kNone && r.singleUnitRow != kNone)
            return Refuse(reader, which + " has two matchers");
        // Only a pass that was refused when it was compiled has no matcher, and no rows.
        if (r.trie == kNone && r.singleUnitRow == kNone && (r.pool != kNone || r.spans != kNone))
            return Refuse(reader, which + " has readings but no keys");
        if (r.pairRow != kNone && r.singleUnitRow == kNone)
            return Refuse(reader, which + " has a pair table without its character table");
        if (pass.pool_.size() > UINT32_MAX) return Refuse(reader, which + " is too large");
        // The room reserved per character of a key is the longest reading per character of
        // its key, rounded up: 1 or more, and no more than some reading is long (a reading that
        // long is found after a few rows).
        std::size_t longEnough = 0;
        while (longEnough < pass.spans_.size() && pass.spans_[longEnough].size < r.maxGrowth)
            ++longEnough;
        if (r.maxGrowth < 1) return Refuse(reader, which + " reserves no room for its readings");
        if (r.maxGrowth > 1 && longEnough == pass.spans_.size())
            return Refuse(reader, which + " reserves more room than its longest reading needs");
        pass.maxGrowth_ = static_cast<std::size_t>(r.maxGrowth);
        if (r.singleUnitRow != kNone) {
            // Every row up to the largest one named lies inside the readings and fits in what
            // the pass reserves for one character.
            const std::int32_t* table = pass.singleUnitRow_.data();
            auto known =
                std::find_if(largestRows.begin(), largestRows.end(), [&](const Largest& e) {
                    return e.table == table && e.pairs == pass.pairRow_.data();
                });
            if (known == largestRows.end()) {
                // A lead surrogate may name a block of the pair table instead of a row; the rows
                // of pairs come after those of one-unit keys. Plain loops, which vectorise.
                const auto blocks = static_cast<std::int32_t>(pass.pairRow_.size() / 1024);
                std::int32_t largestUnit = -1, leastOther = -1, leastLead = -1;
                for (std::size_t c = 0; c < 0x10000; ++c)
                    largestUnit = std::max(largestUnit, table[c]);
                for (std::size_t c = 0; c < 0xD800; ++c)
                    leastOther = std::min(leastOther, table[c]);
                for (std::size_t c = 0xDC00; c < 0x10000; ++c)
                    leastOther = std::min(leastOther, table[c]);
                for (std::size_t c = 0xD800; c < 0xDC00; ++c)
                    leastLead = std::min(leastLead, table[c]);
                std::int32_t largest = largestUnit, firstPair = INT32_MAX, leastPair = -1;
                for (const std::int32_t row : pass.pairRow_) {
                    largest = std::max(largest, row);
                    leastPair = std::min(leastPair, row);
                    firstPair = std::min(firstPair, row < 0 ? INT32_MAX : row);
                }
                if (leastOther < -1 || leastLead < -1 - blocks || leastPair < -1)
                    return Refuse(reader, which + " names a block its pair table lacks");
                if (firstPair <= largestUnit)
                    return Refuse(reader, which + " has rows of pairs before rows of single units");
                known = largestRows.insert(largestRows.end(),
                                           {table, pass.pairRow_.data(), largest, largestUnit});
            }
            const auto named = static_cast<std::size_t>(std::int64_t{known->row} + 1);
            if (named > pass.spans_.size())
                return Refuse(reader, which + " matches a row it does not hold");
            const auto poolSize = static_cast<std::uint32_t>(pass.pool_.size());
            const auto growth = static_cast<std::uint32_t>(r.maxGrowth);
            const ReplacementPass::Span* spans = pass.spans_.data();
            // A row whose key is a surrogate pair (after the largest row of a one-unit key) has
            // two characters' room.
            const auto unitRows = static_cast<std::size_t>(std::int64_t{known->unitRow} + 1);
            std::uint32_t misfit = 0;
            for (std::size_t row = 0; row < named; ++row) {
                const ReplacementPass::Span span = spans[row];
                const std::uint32_t room = row < unitRows ? growth : 2 * growth;
                misfit |= static_cast<std::uint32_t>(span.size > room) |
                          static_cast<std::uint32_t>(span.size > poolSize) |
                          static_cast<std::uint32_t>(span.begin > poolSize - span.size);
            }
            if (misfit != 0) return Refuse(reader, which + " matches a row it does not hold");
        }
    }

    // The matchers. Every edge must lead on from a first character or from a used slot whose
    // key is one character shorter, so that the length recorded on an edge is the length of
    // the keys a walk reaches it with; every row a walk can reach must exist in each pass that
    // uses the matcher, and fit in what that pass reserves for the characters of its key.
    for (std::uint32_t t = 0; t < header.trieCount; ++t) {
        const TrieRecord& r = reader.Trie(t);
        auto trie = std::make_shared<KeyTrie>();
        if (!reader.Get(r.first, "a first-character table", trie->first_, 0x10000) ||
            !reader.Get(r.firstRow, "a first-character row table", trie->firstRow_, 0x10000) ||
            !reader.Get(r.pairFilter, "a pair filter", trie->pairFilter_,
                        KeyTrie::kPairBits / 64) ||
            !reader.Get(r.edges, "an edge table", trie->edges_) ||
            !reader.Get(r.rows, "an edge row table", trie->rows_, trie->edges_.size()))
            return std::nullopt;
        const std::size_t slots = trie->edges_.size();
        if (slots < 16 || (slots & (slots - 1)) != 0)
            return Refuse(reader, "an edge table's size is not a power of two");
        trie->edgeMask_ = slots - 1;

        struct User {
            const ReplacementPass::Span* spans;
            std::uint64_t rows;
            std::uint64_t poolSize;
            std::uint64_t growth;
        };
        User users[kPassCount];
        std::size_t userCount = 0;
        for (std::size_t p = 0; p < kPassCount; ++p)
            if (header.passes[p].trie == static_cast<std::int32_t>(t))
                users[userCount++] = {all[p]->spans_.data(), all[p]->spans_.size(),
                                      all[p]->pool_.size(), all[p]->maxGrowth_};
        // Nonzero once something does not hold; checked at the end, the loops do not branch
        // on it.
        std::uint64_t misfit = 0;
        auto checkRow = [&](std::int32_t row, std::uint64_t keyLength) {
            for (std::size_t u = 0; u < userCount; ++u) {
                const User& user = users[u];
                const auto index = static_cast<std::uint64_t>(static_cast<std::uint32_t>(row));
                if (index >= user.rows) {
                    misfit = 1;
                    continue;
                }
                const ReplacementPass::Span span = user.spans[index];
                misfit |= static_cast<std::uint64_t>(span.size > user.growth * keyLength) |
                          static_cast<std::uint64_t>(std::uint64_t{span.begin} + span.size >
                                                     user.poolSize);
            }
        };
        for (std::size_t c = 0; c < 0x10000; ++c)
            if (trie->first_[c] & KeyTrie::kEndsHere) checkRow(trie->firstRow_[c], 1);
        const KeyTrie::Edge* edges = trie->edges_.data();
        const std::int32_t* rows = trie->rows_.data();
        const std::uint32_t mask = static_cast<std::uint32_t>(slots - 1);
        std::size_t freeSlots = 0;
        std::uint32_t unlinked = 0;
        for (std::size_t s = 0; s < slots; ++s) {
            const KeyTrie::Edge e = edges[s];
            if (e.from == KeyTrie::kFree) {
                ++freeSlots;
                continue;
            }
            const std::uint32_t length = e.flags >> KeyTrie::kLengthShift;
            std::uint32_t above;  // the length of the key at the node the edge leaves
            if (e.from & KeyTrie::kFirstLevel) {
                unlinked |= (e.from & ~KeyTrie::kFirstLevel) >> 16;  // not a character
                above = 1;
            } else {
                const KeyTrie::Edge parent = edges[e.from & mask];
                unlinked |=
                    (e.from & ~mask) | static_cast<std::uint32_t>(parent.from == KeyTrie::kFree);
                above = parent.flags >> KeyTrie::kLengthShift;
            }
            unlinked |= (above + 1) ^ length;
            if (e.flags & KeyTrie::kEndsHere) checkRow(rows[s], length);
        }
        // A lookup stops at the first free slot: there must be one.
        if (freeSlots == 0) return Refuse(reader, "an edge table has no free slot");
        if (unlinked != 0) return Refuse(reader, "an edge table has an edge that leads nowhere");
        if (misfit != 0) return Refuse(reader, "a matcher reaches a row a pass does not hold");
        const std::shared_ptr<const KeyTrie> shared = std::move(trie);
        for (std::size_t p = 0; p < kPassCount; ++p)
            if (header.passes[p].trie == static_cast<std::int32_t>(t)) all[p]->trie_ = shared;
    }
    if (!reader.Get(header.keyChars, "the key character set", passes.keyChars_, 0x10000 / 64))
        return std::nullopt;
    // A word pass marked to run in one scan with its character pass must leave the character
    // pass nothing to convert in what it writes (RunThen relies on it).
    for (const int toned : {0, 1}) {
        if (((header.oneScan >> toned) & 1u) == 0) continue;
        const ReplacementPass& words = toned ? passes.wordsPYSD_ : passes.wordsPY_;
        const ReplacementPass& chars = toned ? passes.charsPYSD_ : passes.charsPY_;
        if (words.CanRunThen(chars)) continue;
        const std::string wordPass = kPassNames[1 + toned], charPass = kPassNames[3 + toned];
        if (!words.singleUnitRow_.empty() || chars.singleUnitRow_.empty())
            return Refuse(reader, wordPass + " and " + charPass +
                                      " are marked to run in one scan, which they cannot");
        return Refuse(reader,
                      wordPass + " has a reading with a character " + charPass + " converts");
    }
    passes.oneScan_[0] = (header.oneScan & 1u) != 0 && passes.wordsPY_.trie_;
    passes.oneScan_[1] = (header.oneScan & 2u) != 0 && passes.wordsPYSD_.trie_;

    // The readings of every hanzi: none, or five arrays whose every index and offset a lookup
    // can follow lies inside the array it names.
    passes.FindMarkedChars();
    return passes;
}

}  // namespace quillet
