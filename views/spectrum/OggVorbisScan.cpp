#include "views/spectrum/OggVorbisScan.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Ogg framing.
constexpr int pageHeaderSize = 27;
constexpr int flagContinued = 1, flagFirst = 2, flagLast = 4;
constexpr juce::int64 noGranule = -1;
// Bytes walked at most: far more than any stream needs for the frames a reference curve reads.
constexpr juce::int64 maxScanBytes = juce::int64 (256) << 20;
// Bytes skipped at most before the first page.
constexpr juce::int64 maxLeadingBytes = juce::int64 (64) << 10;
// Headers: the identification packet is 30 bytes; real setup packets take a few kilobytes.
constexpr size_t maxSetupBytes = size_t (256) << 10;
// Codebook values (entries x dimension) over all codebooks, and classbook partition words: what
// libvorbis allocates and fills when it opens the stream. libvorbis's own encoder uses at most
// about 64 000 values (quality 5, 192 kHz).
constexpr juce::int64 maxCodebookValues = juce::int64 (1) << 20;
constexpr juce::int64 maxPartitionWords = juce::int64 (1) << 16;

constexpr std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table {};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k)
            r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    return table;
}

constexpr auto crcTable = makeCrcTable();

uint32_t crcOf (uint32_t crc, const uint8_t* data, size_t size) noexcept
{
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ crcTable[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

struct Page
{
    juce::int64 offset = 0, length = 0;
    int flags = 0;
    juce::int64 granule = noGranule;
    uint32_t serial = 0, sequence = 0;
    std::vector<uint8_t> lacing, body;
};

bool readPage (juce::InputStream& in, juce::int64 offset, juce::int64 fileLength, Page& page)
{
    uint8_t head[pageHeaderSize + 255];
    if (fileLength - offset < pageHeaderSize || ! in.setPosition (offset) || in.read (head, pageHeaderSize) != pageHeaderSize
        || std::memcmp (head, "OggS", 4) != 0 || head[4] != 0 || (head[5] & ~7) != 0)
        return false;
    const int segments = head[26];
    if (in.read (head + pageHeaderSize, segments) != segments)
        return false;
    int bodySize = 0;
    for (int i = 0; i < segments; ++i)
        bodySize += head[pageHeaderSize + i];
    page.body.resize ((size_t) bodySize);
    if (in.read (page.body.data(), bodySize) != bodySize)
        return false;

    uint8_t stored[4];
    std::memcpy (stored, head + 22, 4);
    std::memset (head + 22, 0, 4);
    const auto crc = crcOf (crcOf (0, head, (size_t) (pageHeaderSize + segments)), page.body.data(), page.body.size());
    if (crc != juce::ByteOrder::littleEndianInt (stored))
        return false;

    page.offset = offset;
    page.length = pageHeaderSize + segments + bodySize;
    page.flags = head[5];
    page.granule = (juce::int64) juce::ByteOrder::littleEndianInt64 (head + 6);
    page.serial = juce::ByteOrder::littleEndianInt (head + 14);
    page.sequence = juce::ByteOrder::littleEndianInt (head + 18);
    page.lacing.assign (head + pageHeaderSize, head + pageHeaderSize + segments);
    return true;
}

// Where the first valid page starts: some taggers put a block of their own (ID3) before it.
juce::int64 firstPageOffset (juce::InputStream& in, juce::int64 fileLength)
{
    std::vector<char> head ((size_t) std::min<juce::int64> (fileLength, maxLeadingBytes + 4));
    if (! in.setPosition (0) || in.read (head.data(), (int) head.size()) != (int) head.size())
        return 0;
    Page page;
    int tries = 0; // each costs up to a page of CRC: a block full of "OggS" must not add up
    for (size_t at = 0; at + 4 <= head.size() && tries < 64; ++at)
    {
        if (std::memcmp (head.data() + at, "OggS", 4) != 0)
            continue;
        if (readPage (in, (juce::int64) at, fileLength, page))
            return (juce::int64) at;
        ++tries;
    }
    return 0;
}

bool startsWith (const std::vector<uint8_t>& body, const char* magic, size_t size)
{
    return body.size() >= size && std::memcmp (body.data(), magic, size) == 0;
}

// The chosen pages of the file, back to back.
class KeptPagesStream final : public juce::InputStream
{
public:
    struct Span
    {
        juce::int64 from, length, at; // file offset, bytes, offset in this stream
    };

    KeptPagesStream (std::unique_ptr<juce::InputStream> f, std::vector<Span> s) : file (std::move (f)), spans (std::move (s))
    {
        total = spans.empty() ? 0 : spans.back().at + spans.back().length;
    }

    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return position >= total; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 pos) override
    {
        position = std::clamp<juce::int64> (pos, 0, total);
        return true;
    }

    int read (void* dest, int numBytes) override
    {
        int done = 0;
        while (done < numBytes && position < total)
        {
            auto it = std::upper_bound (spans.begin(), spans.end(), position, [] (juce::int64 p, const Span& s) { return p < s.at; });
            const auto& span = *(it - 1);
            const auto within = position - span.at;
            const int n = (int) std::min<juce::int64> (numBytes - done, span.length - within);
            if (! file->setPosition (span.from + within))
                break;
            const int got = file->read (static_cast<char*> (dest) + done, n);
            if (got <= 0)
                break;
            done += got;
            position += got;
            if (got < n)
                break;
        }
        return done;
    }

private:
    std::unique_ptr<juce::InputStream> file;
    std::vector<Span> spans;
    juce::int64 total = 0, position = 0;
};

// Bits packed from the least significant end of each byte, as Vorbis packs them.
class BitReader
{
public:
    BitReader (const uint8_t* d, size_t size) : data (d), bytes (size), bits (size * 8) {}

    // Up to 32 bits; past the end every read gives 0 and marks the reader as overrun.
    uint32_t read (int n)
    {
        if (n == 0 || overrun)
            return 0;
        if (bits - position < (size_t) n)
        {
            overrun = true;
            return 0;
        }
        uint64_t window = 0;
        const size_t first = position >> 3;
        for (size_t i = 0; i < 5 && first + i < bytes; ++i)
            window |= (uint64_t) data[first + i] << (8 * i);
        const auto value = (uint32_t) ((window >> (position & 7)) & ((uint64_t (1) << n) - 1));
        position += (size_t) n;
        return value;
    }

    bool skip (juce::int64 n)
    {
        if (overrun || n < 0 || (uint64_t) n > bits - position)
            return ! (overrun = true);
        position += (size_t) n;
        return true;
    }

    bool overrun = false;

private:
    const uint8_t* data;
    size_t bytes, bits, position = 0;
};

int ilog (uint32_t v) noexcept
{
    int n = 0;
    for (; v != 0; v >>= 1)
        ++n;
    return n;
}

// The greatest r with r^dimensions <= entries (dimensions >= 1).
juce::int64 lookup1Values (juce::int64 entries, int dimensions)
{
    const auto fitsPower = [&] (juce::int64 r)
    {
        juce::int64 acc = 1;
        for (int i = 0; i < dimensions; ++i)
        {
            if (acc > entries / r)
                return false;
            acc *= r;
        }
        return acc <= entries;
    };
    juce::int64 lo = 1, hi = entries; // fitsPower(1) holds for entries >= 1
    while (lo < hi)
    {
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
    juce::int64 entries = 0;
    int lookup = 0;
};

// Codeword lengths in entry order (0: unused) must fill the code tree exactly, as libvorbis checks
// when it sets up decoding (its one exception: a single codeword of length 1). A book it refuses
// there stays zeroed, of dimension 0, and a later read decodes with it: a division by zero.
bool lengthsFillTheTree (const std::vector<uint8_t>& lengths)
{
    uint32_t marker[33] = {};
    int used = 0;
    for (const int length : lengths)
    {
        if (length == 0)
            continue;
        uint32_t entry = marker[length];
        if (length < 32 && (entry >> length) != 0)
            return false; // more codewords than the tree holds
        ++used;
        for (int j = length; j > 0; --j)
        {
            if ((marker[j] & 1) != 0)
            {
                marker[j] = j == 1 ? marker[1] + 1 : marker[j - 1] << 1;
                break;
            }
            ++marker[j];
        }
        for (int j = length + 1; j < 33 && (marker[j] >> 1) == entry; ++j)
        {
            entry = marker[j];
            marker[j] = marker[j - 1] << 1;
        }
    }
    if (used == 0 || (used == 1 && marker[2] == 2))
        return true;
    for (int i = 1; i < 33; ++i)
        if ((marker[i] & (0xffffffffu >> (32 - i))) != 0)
            return false; // codewords left over
    return true;
}

bool readCodebook (BitReader& b, Codebook& book, juce::int64& valueBudget)
{
    if (b.read (24) != 0x564342)
        return false;
    book.dimensions = (int) b.read (16);
    book.entries = b.read (24);
    if (b.overrun || book.entries == 0 || ilog ((uint32_t) book.dimensions) + ilog ((uint32_t) book.entries) > 24)
        return false;
    valueBudget -= book.entries * std::max (book.dimensions, 1);
    if (valueBudget < 0)
        return false;

    std::vector<uint8_t> lengths ((size_t) book.entries, 0);
    if (b.read (1) != 0) // ordered lengths
    {
        juce::int64 current = 0;
        for (int length = (int) b.read (5) + 1; current < book.entries && ! b.overrun; ++length)
        {
            const juce::int64 number = b.read (ilog ((uint32_t) (book.entries - current)));
            if (length > 32 || number > book.entries - current || (number > 0 && ((number - 1) >> (length - 1)) > 1))
                return false;
            std::fill_n (lengths.begin() + (std::ptrdiff_t) current, number, (uint8_t) length);
            current += number;
        }
    }
    else
    {
        const bool sparse = b.read (1) != 0;
        for (auto& length : lengths)
        {
            if (! sparse || b.read (1) != 0)
                length = (uint8_t) (b.read (5) + 1);
            if (b.overrun)
                return false;
        }
    }
    if (b.overrun || ! lengthsFillTheTree (lengths))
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
        const auto values = book.lookup == 1 ? lookup1Values (book.entries, book.dimensions) : book.entries * book.dimensions;
        if (! b.skip (values * valueBits))
            return false;
    }
    return ! b.overrun;
}

bool isBook (const std::vector<Codebook>& books, uint32_t index) { return index < books.size(); }

bool isValueBook (const std::vector<Codebook>& books, uint32_t index)
{
    return isBook (books, index) && books[index].lookup != 0 && books[index].dimensions >= 1;
}

bool readFloor (BitReader& b, const std::vector<Codebook>& books)
{
    const auto type = b.read (16);
    if (type == 0)
    {
        const auto order = b.read (8), rate = b.read (16), barkMapSize = b.read (16);
        b.read (6); // amplitude bits
        b.read (8); // amplitude offset
        const int bookCount = (int) b.read (4) + 1;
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
    for (int i = 0; i < partitions; ++i)
        maxClass = std::max (maxClass, partitionClass[(size_t) i] = (int) b.read (4));
    std::array<int, 16> classDimensions {};
    for (int c = 0; c <= maxClass; ++c)
    {
        classDimensions[(size_t) c] = (int) b.read (3) + 1;
        const int subclasses = (int) b.read (2);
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
    for (int i = 0; i < partitions; ++i)
        for (int k = 0; k < classDimensions[(size_t) partitionClass[(size_t) i]]; ++k)
        {
            xs.push_back (b.read (rangeBits));
            if (xs.size() > 65)
                return false;
        }
    std::sort (xs.begin(), xs.end());
    return ! b.overrun && std::adjacent_find (xs.begin(), xs.end()) == xs.end();
}

bool readResidue (BitReader& b, const std::vector<Codebook>& books)
{
    if (b.read (16) > 2)
        return false;
    b.read (24); // begin
    b.read (24); // end
    const juce::int64 partitionSize = (juce::int64) b.read (24) + 1;
    const int classifications = (int) b.read (6) + 1;
    const auto classbook = b.read (8);
    std::array<uint32_t, 64> cascade {};
    for (int i = 0; i < classifications; ++i)
    {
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
    juce::int64 words = 1;
    for (int i = 0; i < phrase.dimensions; ++i)
        if ((words *= classifications) > std::min (phrase.entries, maxPartitionWords))
            return false;
    return true;
}

bool readMapping (BitReader& b, int channels, int floors, int residues)
{
    if (b.read (16) != 0)
        return false;
    const int submaps = b.read (1) != 0 ? (int) b.read (4) + 1 : 1;
    if (b.read (1) != 0)
    {
        const int steps = (int) b.read (8) + 1;
        const int bits = ilog ((uint32_t) (channels - 1));
        for (int i = 0; i < steps; ++i)
        {
            const auto magnitude = b.read (bits), angle = b.read (bits);
            if (magnitude == angle || magnitude >= (uint32_t) channels || angle >= (uint32_t) channels)
                return false;
        }
    }
    if (b.read (2) != 0)
        return false;
    if (submaps > 1)
        for (int ch = 0; ch < channels; ++ch)
            if (b.read (4) >= (uint32_t) submaps)
                return false;
    for (int i = 0; i < submaps; ++i)
    {
        b.read (8); // unused time configuration
        if (b.read (8) >= (uint32_t) floors || b.read (8) >= (uint32_t) residues)
            return false;
    }
    return ! b.overrun;
}

// Packets of one logical stream, reassembled from its pages as libogg does for a stream without
// holes; only the identification and setup packets are kept.
struct HeaderPackets
{
    int complete = 0;      // packets finished so far
    bool pending = false;  // the last page ended inside a packet
    std::vector<uint8_t> identification, setup;

    // False when the page breaks the stream's continuity or a header is too large.
    bool add (const Page& page)
    {
        if (((page.flags & flagContinued) != 0) != pending)
            return false;
        size_t at = 0;
        for (const auto lace : page.lacing)
        {
            auto* packet = complete == 0 ? &identification : complete == 2 ? &setup : nullptr;
            if (packet != nullptr)
            {
                if (packet->size() + lace > maxSetupBytes)
                    return false;
                packet->insert (packet->end(), page.body.begin() + (std::ptrdiff_t) at, page.body.begin() + (std::ptrdiff_t) (at + lace));
            }
            at += lace;
            if (lace < 255)
                ++complete;
        }
        pending = ! page.lacing.empty() && page.lacing.back() == 255;
        return true;
    }
};
} // namespace

bool OggVorbisScan::identificationIsSafe (const uint8_t* packet, size_t size, int& channels)
{
    if (size < 30 || std::memcmp (packet, "\x01vorbis", 7) != 0 || juce::ByteOrder::littleEndianInt (packet + 7) != 0)
        return false;
    channels = packet[11];
    const auto rate = juce::ByteOrder::littleEndianInt (packet + 12);
    const int shortBlock = packet[28] & 15, longBlock = packet[28] >> 4;
    return channels >= 1 && rate >= 1 && rate <= 0x7fffffff && shortBlock >= 6 && longBlock <= 13 && shortBlock <= longBlock
           && (packet[29] & 1) != 0;
}

bool OggVorbisScan::setupIsSafe (const uint8_t* packet, size_t size, int channels)
{
    if (channels < 1 || size < 7 || std::memcmp (packet, "\x05vorbis", 7) != 0)
        return false;
    BitReader b (packet + 7, size - 7);

    std::vector<Codebook> books ((size_t) b.read (8) + 1);
    juce::int64 valueBudget = maxCodebookValues;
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
        if (b.read (16) != 0 || b.read (16) != 0 || b.read (8) >= (uint32_t) mappings)
            return false;
    }
    return b.read (1) == 1 && ! b.overrun;
}

std::unique_ptr<juce::InputStream> OggVorbisScan::firstVorbisStream (std::unique_ptr<juce::InputStream> file, juce::int64 framesWanted)
{
    if (file == nullptr)
        return nullptr;
    const auto fileLength = file->getTotalLength();

    std::vector<KeptPagesStream::Span> spans;
    HeaderPackets headers;
    bool chosen = false, pastFirstPages = false, headersChecked = false;
    uint32_t serial = 0, nextSequence = 0;
    juce::int64 firstGranule = noGranule, kept = 0;
    Page page;

    for (juce::int64 offset = firstPageOffset (*file, fileLength); offset < std::min (fileLength, maxScanBytes) && readPage (*file, offset, fileLength, page);
         offset += page.length)
    {
        if ((page.flags & flagFirst) != 0)
        {
            if (pastFirstPages)
                break; // the next link of a chain
            if (! chosen && startsWith (page.body, "\x01vorbis", 7))
            {
                chosen = true;
                serial = page.serial;
                nextSequence = page.sequence;
            }
        }
        else
        {
            pastFirstPages = true;
        }
        if (! chosen)
        {
            if (pastFirstPages)
                return nullptr; // no Vorbis stream among the first pages
            continue;
        }
        if (page.serial != serial)
            continue; // another stream of the same link

        // A lost page or a broken packet: libogg would drop or join packets differently.
        if (page.sequence != nextSequence || ! headers.add (page))
            break;
        ++nextSequence;

        if (spans.empty() || spans.back().from + spans.back().length != page.offset)
            spans.push_back ({ page.offset, page.length, kept });
        else
            spans.back().length += page.length;
        kept += page.length;

        if ((page.flags & flagLast) != 0)
            break;
        if (! headersChecked)
        {
            if (headers.complete < 3)
                continue;
            int channels = 0;
            if (! identificationIsSafe (headers.identification.data(), headers.identification.size(), channels)
                || ! setupIsSafe (headers.setup.data(), headers.setup.size(), channels))
                return nullptr;
            headersChecked = true;
        }
        // Audio starts on the page after the headers; its first granule may be far from zero.
        else if (page.granule >= 0)
        {
            if (firstGranule == noGranule)
                firstGranule = page.granule;
            else if (page.granule >= firstGranule && page.granule - firstGranule >= framesWanted)
                break;
        }
    }

    if (! headersChecked)
        return nullptr;
    return std::make_unique<KeptPagesStream> (std::move (file), std::move (spans));
}
