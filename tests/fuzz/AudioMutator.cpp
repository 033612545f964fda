// A libFuzzer mutator for the audio target that knows the containers: it edits WAV/RF64 and AIFF
// chunk lists as lists (duplicate, drop, swap, resize, many JUNK chunks, other format tags, RIFF to
// RF64 and back) and keeps Ogg pages' CRCs right after a byte-level change, so inputs get past the
// checks that a random byte would trip and reach the parts behind them. Half the time it leaves
// the input to libFuzzer's own mutations.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <ogg/ogg.h>

extern "C" size_t LLVMFuzzerMutate (uint8_t* data, size_t size, size_t maxSize);

namespace
{
using Bytes = std::vector<uint8_t>;

struct Chunk
{
    Bytes id, body;
};

uint32_t get32 (const uint8_t* p, bool big)
{
    return big ? (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3]
               : (uint32_t) p[3] << 24 | (uint32_t) p[2] << 16 | (uint32_t) p[1] << 8 | p[0];
}

void put32 (uint8_t* p, uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (uint8_t) (v >> (8 * (big ? 3 - i : i)));
}

void append32 (Bytes& out, uint32_t v, bool big)
{
    out.resize (out.size() + 4);
    put32 (out.data() + out.size() - 4, v, big);
}

// The chunks after the 12-byte container header, each cut to what the input holds.
std::vector<Chunk> chunksOf (const uint8_t* d, size_t n, bool big)
{
    std::vector<Chunk> chunks;
    for (size_t pos = 12; pos + 8 <= n && chunks.size() < 4096;)
    {
        const size_t size = std::min<size_t> (get32 (d + pos + 4, big), n - pos - 8);
        chunks.push_back ({ Bytes (d + pos, d + pos + 4), Bytes (d + pos + 8, d + pos + 8 + size) });
        pos += 8 + size + (size & 1);
    }
    return chunks;
}

Bytes serialise (const uint8_t* header, const std::vector<Chunk>& chunks, bool big, std::mt19937& rng)
{
    Bytes out (header, header + 12);
    for (const auto& c : chunks)
    {
        out.insert (out.end(), c.id.begin(), c.id.end());
        append32 (out, (uint32_t) c.body.size(), big);
        out.insert (out.end(), c.body.begin(), c.body.end());
        if ((c.body.size() & 1) != 0)
            out.push_back (0);
    }
    if (rng() % 4 != 0) // mostly a container size that matches
        put32 (out.data() + 4, (uint32_t) (out.size() - 8), big);
    return out;
}

Bytes mutateChunks (const uint8_t* d, size_t n, std::mt19937& rng)
{
    const bool big = std::memcmp (d, "FORM", 4) == 0;
    auto chunks = chunksOf (d, n, big);
    Bytes header (d, d + 12);
    const auto pick = [&] { return chunks.empty() ? 0 : (size_t) (rng() % chunks.size()); };
    static const uint16_t tags[] = { 1, 3, 0xfffe, 0x674f, 0x55, 2, 6, 0 };

    switch (rng() % 9)
    {
        case 0: // duplicate a chunk somewhere
            if (! chunks.empty())
                chunks.insert (chunks.begin() + (long) pick(), chunks[pick()]);
            break;
        case 1:
            if (! chunks.empty())
                chunks.erase (chunks.begin() + (long) pick());
            break;
        case 2:
            if (chunks.size() > 1)
                std::swap (chunks[pick()], chunks[pick()]);
            break;
        case 3: // many small chunks before one
        {
            const auto count = 1 + rng() % 256;
            chunks.insert (chunks.begin() + (long) pick(), count, Chunk { { 'J', 'U', 'N', 'K' }, Bytes (rng() % 4, 'j') });
            break;
        }
        case 4: // another format tag (WAV) or compression type (AIFF-C)
            for (auto& c : chunks)
                if (std::memcmp (c.id.data(), "fmt ", 4) == 0 && c.body.size() >= 2)
                {
                    const auto tag = tags[rng() % 8];
                    c.body[0] = (uint8_t) tag;
                    c.body[1] = (uint8_t) (tag >> 8);
                }
                else if (std::memcmp (c.id.data(), "COMM", 4) == 0 && c.body.size() >= 22)
                {
                    static const char* const types[] = { "NONE", "sowt", "fl32", "fl64", "in24", "raw ", "ima4", "twos" };
                    std::memcpy (c.body.data() + 18, types[rng() % 8], 4);
                }
            break;
        case 5: // RIFF to RF64 (ds64 first, sizes there) or back
            if (! big && std::memcmp (d, "RIFF", 4) == 0)
            {
                std::memcpy (header.data(), "RF64", 4);
                Bytes ds64 (28, 0);
                for (const auto& c : chunks)
                    if (std::memcmp (c.id.data(), "data", 4) == 0)
                        put32 (ds64.data() + 8, (uint32_t) c.body.size() + (rng() % 2 == 0 ? 0 : (uint32_t) (rng() % 64)), false);
                chunks.insert (chunks.begin(), Chunk { { 'd', 's', '6', '4' }, ds64 });
            }
            else if (! big)
            {
                std::memcpy (header.data(), "RIFF", 4);
            }
            break;
        default: // a size field that lies: written after serialising
        {
            auto out = serialise (header.data(), chunks, big, rng);
            size_t pos = 12;
            const auto target = rng() % (chunks.size() + 1);
            for (size_t i = 0; i < target && pos + 8 <= out.size(); ++i)
                pos += 8 + get32 (out.data() + pos + 4, big) + (get32 (out.data() + pos + 4, big) & 1);
            if (pos + 8 <= out.size())
            {
                static const uint32_t sizes[] = { 0, 1, 2, 0xffffffff, 0x7ffffff0, 0x80000000 };
                const auto old = get32 (out.data() + pos + 4, big);
                const uint32_t size = rng() % 2 == 0 ? sizes[rng() % 6] : old + (uint32_t) (rng() % 17) - 8;
                put32 (out.data() + pos + 4, size, big);
            }
            return out;
        }
    }
    return serialise (header.data(), chunks, big, rng);
}

// Every page's CRC set again after a mutation elsewhere in it.
void fixOggCrcs (uint8_t* d, size_t n)
{
    for (size_t pos = 0; pos + 27 <= n;)
    {
        if (std::memcmp (d + pos, "OggS", 4) != 0)
        {
            ++pos;
            continue;
        }
        const size_t segments = d[pos + 26];
        if (pos + 27 + segments > n)
            return;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += d[pos + 27 + i];
        if (pos + 27 + segments + body > n)
            return;
        ogg_page page { d + pos, (long) (27 + segments), d + pos + 27 + segments, (long) body };
        ogg_page_checksum_set (&page);
        pos += 27 + segments + body;
    }
}
} // namespace

extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::mt19937 rng (seed);
    // data[0] picks the name's ending; the file follows.
    if (size > 13 && rng() % 2 == 0
        && (std::memcmp (data + 1, "RIFF", 4) == 0 || std::memcmp (data + 1, "RF64", 4) == 0 || std::memcmp (data + 1, "FORM", 4) == 0))
    {
        const auto out = mutateChunks (data + 1, size - 1, rng);
        if (out.size() + 1 <= maxSize)
        {
            std::memcpy (data + 1, out.data(), out.size());
            return out.size() + 1;
        }
    }
    const bool ogg = size > 5 && std::memcmp (data + 1, "OggS", 4) == 0;
    size = LLVMFuzzerMutate (data, size, maxSize);
    if (ogg && size > 1 && rng() % 4 != 0)
        fixOggCrcs (data + 1, size - 1);
    return size;
}
