/*
 * Checks Vorbis header packets before they reach libvorbis. identificationIsSafe validates the
 * fixed-layout first header and returns its channel count and rate. setupIsSafe needs that channel
 * count. It walks the setup header in its fixed order through a Bits reader: codebooks, time
 * placeholders, floors, residues, mappings, then modes. It rejects any overrun, and any value that
 * makes libvorbis loop, divide by zero or index past a table: missing books, zero dimensions,
 * duplicate floor positions, or more codebook values than the budget.
 */
#include "engine/reference/OggVorbisChecks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <ogg/ogg.h>

namespace
{
using int64 = long long;

// libogg's reader of bits packed from the least significant end, as Vorbis packs them. Past the end
// every read gives 0 and marks the reader as overrun.
class Bits
{
public:
    Bits (const uint8_t* data, size_t size)
    {
        oggpack_readinit (&buffer, const_cast<unsigned char*> (data), (int) size);
        // The total is kept in bits so skip can compare against the bits still left.
        total = (int64) size * 8;
    }

    uint32_t read (int n)
    {
        // After an overrun every read gives 0. Later checks then see zeros, and the final overrun
        // test rejects the packet.
        if (n == 0 || overrun)
            return 0;
        const long value = oggpack_read (&buffer, n);
        if (value < 0)
        {
            overrun = true;
            return 0;
        }
        return (uint32_t) value;
    }

    bool skip (int64 n)
    {
        // A skip past the end sets overrun and returns false without advancing.
        if (overrun || n < 0 || n > total - oggpack_bits (&buffer))
            return ! (overrun = true);
        oggpack_adv (&buffer, (long) n);
        return true;
    }

    bool overrun = false;

private:
    oggpack_buffer buffer {};
    int64 total = 0;
};

uint32_t le32 (const uint8_t* p) noexcept
{
    // Little-endian 32-bit field.
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

int ilog (uint32_t v) noexcept
{
    // Bit width of v: ilog(0) = 0, ilog(1) = 1, ilog(8) = 4.
    int n = 0;
    for (; v != 0; v >>= 1)
        ++n;
    return n;
}

// The greatest r with r^dimensions <= entries (dimensions >= 1).
int64 lookup1Values (int64 entries, int dimensions)
{
    const auto fitsPower = [&] (int64 r)
    {
        int64 acc = 1;
        for (int i = 0; i < dimensions; ++i)
        {
            // The division test comes before each multiply, so r^dimensions never overflows int64.
            if (acc > entries / r)
                return false;
            acc *= r;
        }
        return acc <= entries;
    };
    int64 lo = 1, hi = entries; // fitsPower(1) holds for entries >= 1
    while (lo < hi)
    {
        // Binary search; rounding mid up makes lo = mid always progress. For entries 100 and
        // dimensions 2 it returns 10, because 11^2 = 121.
        const auto mid = lo + (hi - lo + 1) / 2;
        if (fitsPower (mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

struct Codebook
{
    int dimensions = 0;
    int64 entries = 0;
    int lookup = 0;
};

bool readCodebook (Bits& b, Codebook& book, int64& valueBudget)
{
    if (b.read (24) != 0x564342)
        return false;
    book.dimensions = (int) b.read (16);
    book.entries = b.read (24);
    // Bit widths summing to at most 24 keep entries times dimensions below 2^24. For example, 16
    // dimensions (width 5) allow at most 2^19 - 1 entries.
    if (b.overrun || book.entries == 0 || ilog ((uint32_t) book.dimensions) + ilog ((uint32_t) book.entries) > 24)
        return false;
    // All books draw on one shared budget of values, and a book of dimension 0 still costs its
    // entry count.
    valueBudget -= book.entries * std::max (book.dimensions, 1);
    if (valueBudget < 0)
        return false;

    if (b.read (1) != 0) // ordered lengths
    {
        int64 current = 0;
        // Ordered lengths: each length from the 5-bit start upward takes a count, read in
        // ilog(remaining entries) bits. A count above 2^length, for example 5 entries at length 2,
        // is rejected, as is any length past 32.
        for (int length = (int) b.read (5) + 1; current < book.entries && ! b.overrun; ++length)
        {
            const int64 number = b.read (ilog ((uint32_t) (book.entries - current)));
            if (length > 32 || number > book.entries - current || (number > 0 && ((number - 1) >> (length - 1)) > 1))
                return false;
            current += number;
        }
    }
    else
    {
        // Unordered lengths: a 5-bit length per entry; when sparse, only entries whose flag bit is
        // set carry one.
        const bool sparse = b.read (1) != 0;
        for (int64 i = 0; i < book.entries && ! b.overrun; ++i)
            if (! sparse || b.read (1) != 0)
                b.read (5);
    }
    if (b.overrun)
        return false;

    book.lookup = (int) b.read (4);
    if (book.lookup > 2)
        return false;
    if (book.lookup != 0)
    {
        // A value lookup of dimension 0 sends libvorbis into an endless loop (type 1) or a division
        // by zero when the book decodes residue.
        if (book.dimensions < 1)
            return false;
        b.read (32); // minimum
        b.read (32); // delta
        const int valueBits = (int) b.read (4) + 1;
        b.read (1); // sequence flag
        // Type 1 stores lookup1Values values and type 2 stores entries times dimensions, each
        // valueBits wide. For 100 entries of dimension 2 at 8 bits, that is 80 or 1600 bits,
        // skipped in one bounded step.
        const auto values = book.lookup == 1 ? lookup1Values (book.entries, book.dimensions) : book.entries * book.dimensions;
        if (! b.skip (values * valueBits))
            return false;
    }
    return ! b.overrun;
}

bool isBook (const std::vector<Codebook>& books, uint32_t index) { return index < books.size(); }

bool isValueBook (const std::vector<Codebook>& books, uint32_t index)
{
    // A value book needs a lookup table and a dimension of at least 1.
    return isBook (books, index) && books[index].lookup != 0 && books[index].dimensions >= 1;
}

bool readFloor (Bits& b, const std::vector<Codebook>& books)
{
    const auto type = b.read (16);
    if (type == 0)
    {
        const auto order = b.read (8), rate = b.read (16), barkMapSize = b.read (16);
        b.read (6); // amplitude bits
        b.read (8); // amplitude offset
        const int bookCount = (int) b.read (4) + 1;
        // Type 0 floors need nonzero order, rate and bark map size.
        if (order < 1 || rate < 1 || barkMapSize < 1)
            return false;
        for (int i = 0; i < bookCount; ++i)
            if (! isValueBook (books, b.read (8))) // read as vectors: steps of the book's dimension
                return false;
        return ! b.overrun;
    }
    if (type != 1)
        return false;

    const int partitions = (int) b.read (5);
    std::array<int, 32> partitionClass {};
    int maxClass = -1;
    // Up to 31 partitions with classes 0..15. With no partitions maxClass stays -1 and no class is
    // read.
    for (int i = 0; i < partitions; ++i)
        maxClass = std::max (maxClass, partitionClass[(size_t) i] = (int) b.read (4));
    std::array<int, 16> classDimensions {};
    for (int c = 0; c <= maxClass; ++c)
    {
        classDimensions[(size_t) c] = (int) b.read (3) + 1;
        const int subclasses = (int) b.read (2);
        // The masterbook is present only with subclasses. Subclass books are stored plus one, with
        // 0 meaning none.
        if (subclasses != 0 && ! isBook (books, b.read (8)))
            return false;
        for (int k = 0; k < (1 << subclasses); ++k)
            if (const auto book = b.read (8); book != 0 && ! isBook (books, book - 1))
                return false;
    }
    b.read (2); // multiplier
    const int rangeBits = (int) b.read (4);
    // Every x position once: two equal ones make a segment of length 0, a division by zero.
    std::vector<uint32_t> xs { 0, uint32_t (1) << rangeBits };
    // xs starts with 0 and 2^rangeBits, for example 0 and 256 at rangeBits 8. Each partition adds
    // its class's dimension of positions, and more than 65 in total is rejected.
    for (int i = 0; i < partitions; ++i)
        for (int k = 0; k < classDimensions[(size_t) partitionClass[(size_t) i]]; ++k)
        {
            xs.push_back (b.read (rangeBits));
            if (xs.size() > 65)
                return false;
        }
    std::sort (xs.begin(), xs.end());
    // After sorting, duplicates sit side by side, so adjacent_find catches any repeated x.
    return ! b.overrun && std::adjacent_find (xs.begin(), xs.end()) == xs.end();
}

bool readResidue (Bits& b, const std::vector<Codebook>& books)
{
    // Residue types 0 to 2 only.
    if (b.read (16) > 2)
        return false;
    b.read (24); // begin
    b.read (24); // end
    const int64 partitionSize = (int64) b.read (24) + 1;
    // At most 64 classifications, which fits cascade.
    const int classifications = (int) b.read (6) + 1;
    const auto classbook = b.read (8);
    std::array<uint32_t, 64> cascade {};
    for (int i = 0; i < classifications; ++i)
    {
        // Low 3 bits, plus 5 high bits when flagged, give one flag per stage 0..7.
        cascade[(size_t) i] = b.read (3);
        if (b.read (1) != 0)
            cascade[(size_t) i] |= b.read (5) << 3;
    }
    for (int i = 0; i < classifications; ++i)
        for (int stage = 0; stage < 8; ++stage)
            if ((cascade[(size_t) i] & (1u << stage)) != 0)
            {
                // A vector of dimension 0 or wider than a partition divides by zero or decodes
                // nothing while libvorbis steps through the partition by the book's dimension.
                const auto book = b.read (8);
                if (! isValueBook (books, book) || books[book].dimensions > partitionSize)
                    return false;
            }
    if (b.overrun || ! isBook (books, classbook))
        return false;

    // Each classbook entry is a word of `dimensions` partition classes: a dimension of 0 makes
    // libvorbis divide by zero, and the words must all be entries of the book.
    const auto& phrase = books[classbook];
    if (phrase.dimensions < 1)
        return false;
    // Words number classifications^dimensions and must stay within the book's entries and
    // maxPartitionWords. For example, 4 classes and a 3-dimensional classbook give 64 words, which
    // need at least 64 entries.
    int64 words = 1;
    for (int i = 0; i < phrase.dimensions; ++i)
        if ((words *= classifications) > std::min<int64> (phrase.entries, OggVorbisChecks::maxPartitionWords))
            return false;
    return true;
}

bool readMapping (Bits& b, int channels, int floors, int residues)
{
    // Mapping type 0 only.
    if (b.read (16) != 0)
        return false;
    const int submaps = b.read (1) != 0 ? (int) b.read (4) + 1 : 1;
    if (b.read (1) != 0)
    {
        const int steps = (int) b.read (8) + 1;
        // Channel numbers take ilog(channels - 1) bits, for example 1 bit for stereo. In mono both
        // reads give 0, are equal, and coupling is rejected.
        const int bits = ilog ((uint32_t) (channels - 1));
        for (int i = 0; i < steps; ++i)
        {
            const auto magnitude = b.read (bits), angle = b.read (bits);
            if (magnitude == angle || magnitude >= (uint32_t) channels || angle >= (uint32_t) channels)
                return false;
        }
    }
    // Reserved bits must be zero.
    if (b.read (2) != 0)
        return false;
    if (submaps > 1)
        for (int ch = 0; ch < channels; ++ch)
            if (b.read (4) >= (uint32_t) submaps)
                return false;
    for (int i = 0; i < submaps; ++i)
    {
        b.read (8); // unused time configuration
        // Each submap's floor and residue must exist.
        if (b.read (8) >= (uint32_t) floors || b.read (8) >= (uint32_t) residues)
            return false;
    }
    return ! b.overrun;
}
} // namespace

bool OggVorbisChecks::identificationIsSafe (const uint8_t* packet, size_t size, int& channels, double& rate)
{
    // At least 30 bytes, the identification signature, and a version field of 0.
    if (size < 30 || std::memcmp (packet, "\x01vorbis", 7) != 0 || le32 (packet + 7) != 0)
        return false;
    channels = packet[11];
    const auto rateField = le32 (packet + 12);
    rate = (double) rateField;
    // Byte 28 packs two block-size exponents: the low nibble is the short one and the high nibble
    // the long one. Each must lie in 6..13, with short not above long.
    const int shortBlock = packet[28] & 15, longBlock = packet[28] >> 4;
    // The rate must fit a positive int, and the framing bit in byte 29 must be set.
    return channels >= 1 && rateField >= 1 && rateField <= 0x7fffffff && shortBlock >= 6 && longBlock <= 13 && shortBlock <= longBlock
           && (packet[29] & 1) != 0;
}

bool OggVorbisChecks::setupIsSafe (const uint8_t* packet, size_t size, int channels)
{
    if (channels < 1 || size < 7 || std::memcmp (packet, "\x05vorbis", 7) != 0)
        return false;
    Bits b (packet + 7, size - 7);

    // The book count is the 8-bit field plus one: 1 to 256.
    std::vector<Codebook> books ((size_t) b.read (8) + 1);
    int64 valueBudget = maxCodebookValues;
    for (auto& book : books)
        if (! readCodebook (b, book, valueBudget))
            return false;

    const int times = (int) b.read (6) + 1;
    for (int i = 0; i < times; ++i)
        if (b.read (16) != 0)
            return false;

    const int floors = (int) b.read (6) + 1;
    for (int i = 0; i < floors; ++i)
        if (! readFloor (b, books))
            return false;

    const int residues = (int) b.read (6) + 1;
    for (int i = 0; i < residues; ++i)
        if (! readResidue (b, books))
            return false;

    const int mappings = (int) b.read (6) + 1;
    for (int i = 0; i < mappings; ++i)
        if (! readMapping (b, channels, floors, residues))
            return false;

    const int modes = (int) b.read (6) + 1;
    for (int i = 0; i < modes; ++i)
    {
        b.read (1); // block flag
        // Window and transform types must be 0, and the mapping must exist.
        if (b.read (16) != 0 || b.read (16) != 0 || b.read (8) >= (uint32_t) mappings)
            return false;
    }
    // The setup ends with a framing bit of 1, and nothing may have been read past the packet.
    return b.read (1) == 1 && ! b.overrun;
}
