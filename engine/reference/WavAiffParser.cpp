#include "engine/reference/WavAiffParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/reference/ReferenceAudioSource.h"

namespace
{
using Sample = PcmLayout::Sample;
constexpr juce::int64 sizePlaceholder = 0xffffffff; // RF64: "the size is in ds64"

bool is (const uint8_t* id, const char* name) noexcept { return std::memcmp (id, name, 4) == 0; }

bool readAt (juce::InputStream& in, juce::int64 pos, void* dest, int n)
{
    return in.setPosition (pos) && in.read (dest, n) == n;
}

struct SampleFormat
{
    Sample sample;
    int bytes;
    bool bigEndian;
};

bool shapeInRange (int channels, double rate) noexcept
{
    return channels >= 1 && channels <= ReferenceAudioSource::maxChannels && rate >= 1.0 && rate <= ReferenceAudioSource::maxSampleRate;
}

// WAV "fmt ": PCM integers of 8 to 32 bits or IEEE floats of 32 or 64, plain or extensible.
std::optional<PcmLayout> waveFormat (const uint8_t* f, juce::int64 size)
{
    if (size < 16)
        return std::nullopt;
    int tag = juce::ByteOrder::littleEndianShort (f);
    const int channels = juce::ByteOrder::littleEndianShort (f + 2);
    const auto rate = (double) juce::ByteOrder::littleEndianInt (f + 4);
    const int blockAlign = juce::ByteOrder::littleEndianShort (f + 12);
    const int bits = juce::ByteOrder::littleEndianShort (f + 14);
    if (tag == 0xfffe)
    {
        // The sub-format GUID names the real tag in its first two bytes; the rest is the fixed base
        // 0000-0010-8000-00AA00389B71 (other GUIDs name other kinds of data).
        static const uint8_t base[14] = { 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        if (size < 40 || juce::ByteOrder::littleEndianShort (f + 16) < 22 || juce::ByteOrder::littleEndianShort (f + 18) > bits
            || std::memcmp (f + 26, base, sizeof (base)) != 0)
            return std::nullopt;
        tag = juce::ByteOrder::littleEndianShort (f + 24);
    }

    PcmLayout layout;
    if (tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
        layout.sample = bits == 8 ? Sample::unsignedInt : Sample::signedInt;
    else if (tag == 3 && (bits == 32 || bits == 64))
        layout.sample = Sample::floatingPoint;
    else
        return std::nullopt; // compressed (Ogg, MP3, ADPCM, a-law ...) or an odd sample size
    layout.bytesPerSample = bits / 8;
    layout.channels = channels;
    layout.sampleRate = rate;
    if (! shapeInRange (channels, rate) || blockAlign != layout.frameBytes())
        return std::nullopt;
    return layout;
}

// AIFF "COMM" (18 bytes; AIFF-C adds a compression type): the frame count is returned separately.
std::optional<PcmLayout> commonChunk (const uint8_t* c, juce::int64 size, bool aifc, juce::int64& frames)
{
    if (size < (aifc ? 22 : 18))
        return std::nullopt;
    PcmLayout layout;
    layout.channels = juce::ByteOrder::bigEndianShort (c);
    frames = juce::ByteOrder::bigEndianInt (c + 2);
    const int bits = juce::ByteOrder::bigEndianShort (c + 6);
    // The rate is an 80-bit float: sign, 15-bit exponent biased by 16383, 64-bit mantissa.
    const int exponent = juce::ByteOrder::bigEndianShort (c + 8) & 0x7fff;
    const auto mantissa = (uint64_t) juce::ByteOrder::bigEndianInt64 (c + 10);
    layout.sampleRate = (c[8] & 0x80) != 0 ? -1.0 : std::ldexp ((double) mantissa, exponent - 16383 - 63);
    if (! shapeInRange (layout.channels, layout.sampleRate))
        return std::nullopt;

    // Integers are left-justified in whole bytes; AIFF-C names other encodings by four letters.
    const bool integerBits = bits >= 1 && bits <= 32;
    SampleFormat format { Sample::signedInt, (bits + 7) / 8, true };
    const auto* type = c + 18;
    if (aifc && ! (is (type, "NONE") || is (type, "twos")))
    {
        if (is (type, "sowt"))
            format.bigEndian = false;
        else if (is (type, "in24") || is (type, "in32"))
            format.bytes = is (type, "in24") ? 3 : 4;
        else if (is (type, "raw ") && bits == 8)
            format.sample = Sample::unsignedInt;
        else if (is (type, "fl32") || is (type, "FL32") || is (type, "fl64") || is (type, "FL64"))
            format = { Sample::floatingPoint, type[2] == '3' ? 4 : 8, true };
        else
            return std::nullopt;
    }
    if (format.sample != Sample::floatingPoint && ! integerBits)
        return std::nullopt;
    layout.sample = format.sample;
    layout.bytesPerSample = format.bytes;
    layout.bigEndian = format.bigEndian;
    return layout;
}

// The chunk list of a RIFF/RF64 or FORM container, walked once from its first chunk.
class ChunkWalk
{
public:
    ChunkWalk (juce::InputStream& s, bool big, juce::int64 declaredEnd)
        : in (s), bigEndian (big), end (std::min (declaredEnd, s.getTotalLength()))
    {
    }

    juce::InputStream& in;
    const bool bigEndian;
    const juce::int64 end; // the container's end, never past the file's
    juce::int64 pos = 12;  // the next chunk's header
    int count = 0;

    uint8_t id[4] = {};
    juce::int64 size = 0, body = 0;

    // The next chunk's id and size field; false at the container's end (a tail shorter than a chunk
    // header is padding), after too many chunks or on a read error.
    bool next()
    {
        if (pos + 8 > end)
            return false;
        uint8_t header[8];
        if (++count > WavAiffParser::maxChunks || ! readAt (in, pos, header, 8))
            return false;
        std::memcpy (id, header, 4);
        size = bigEndian ? juce::ByteOrder::bigEndianInt (header + 4) : juce::ByteOrder::littleEndianInt (header + 4);
        body = pos + 8;
        return true;
    }

    // The chunk's size once settled: false when it runs past the container.
    bool fits() const noexcept { return size <= end - body; }

    void skip() noexcept { pos = body + size + (size & 1); } // chunks are padded to even sizes

    // The first bytes of the chunk's body (at most `max`; none on a read error).
    std::vector<uint8_t> head (int max)
    {
        std::vector<uint8_t> bytes ((size_t) std::min<juce::int64> (size, max));
        if (! readAt (in, body, bytes.data(), (int) bytes.size()))
            bytes.clear();
        return bytes;
    }
};

std::optional<PcmLayout> finish (std::optional<PcmLayout> layout, juce::int64 dataStart, juce::int64 dataBytes, juce::int64 maxFrames)
{
    if (! layout || dataStart < 0)
        return std::nullopt;
    layout->dataStart = dataStart;
    layout->frames = std::min (dataBytes / layout->frameBytes(), maxFrames);
    return layout;
}
} // namespace

std::optional<PcmLayout> WavAiffParser::parseWave (juce::InputStream& file)
{
    uint8_t head[12];
    if (! readAt (file, 0, head, 12) || ! is (head + 8, "WAVE") || ! (is (head, "RIFF") || is (head, "RF64")))
        return std::nullopt;
    const bool rf64 = is (head, "RF64");
    juce::int64 riffSize = juce::ByteOrder::littleEndianInt (head + 4), rf64DataSize = -1;
    if (rf64)
    {
        // ds64 comes first and holds the 64-bit sizes; a 32-bit field either defers to it or agrees.
        uint8_t ds64[36];
        if (! readAt (file, 12, ds64, 36) || ! is (ds64, "ds64") || juce::ByteOrder::littleEndianInt (ds64 + 4) < 28)
            return std::nullopt;
        const auto riff64 = (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64 + 8);
        rf64DataSize = (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64 + 16);
        if (riff64 < 0 || rf64DataSize < 0 || (riffSize != sizePlaceholder && riffSize != riff64))
            return std::nullopt;
        riffSize = std::min (riff64, file.getTotalLength()); // only bounds the walk, which stops at the file's end
    }

    ChunkWalk walk (file, false, 8 + riffSize);
    std::optional<PcmLayout> format;
    juce::int64 dataStart = -1, dataBytes = 0;
    while (walk.next())
    {
        if (is (walk.id, "ds64") && (! rf64 || walk.pos != 12))
            return std::nullopt;
        if (rf64 && is (walk.id, "data"))
        {
            if (walk.size != sizePlaceholder && walk.size != rf64DataSize)
                return std::nullopt;
            walk.size = rf64DataSize;
        }
        if (! walk.fits())
            return std::nullopt;

        if (is (walk.id, "fmt "))
        {
            const auto bytes = walk.head (40);
            if (format || ! (format = waveFormat (bytes.data(), (juce::int64) bytes.size())))
                return std::nullopt;
        }
        else if (is (walk.id, "data"))
        {
            if (dataStart >= 0)
                return std::nullopt;
            dataStart = walk.body;
            dataBytes = walk.size;
        }
        if (format && dataStart >= 0)
            return finish (format, dataStart, dataBytes, dataBytes);
        walk.skip();
    }
    return std::nullopt;
}

std::optional<PcmLayout> WavAiffParser::parseAiff (juce::InputStream& file)
{
    uint8_t head[12];
    if (! readAt (file, 0, head, 12) || ! is (head, "FORM") || ! (is (head + 8, "AIFF") || is (head + 8, "AIFC")))
        return std::nullopt;
    const bool aifc = is (head + 8, "AIFC");

    ChunkWalk walk (file, true, 8 + (juce::int64) juce::ByteOrder::bigEndianInt (head + 4));
    std::optional<PcmLayout> format;
    juce::int64 frames = 0, dataStart = -1, dataBytes = 0;
    while (walk.next())
    {
        if (! walk.fits())
            return std::nullopt;
        if (is (walk.id, "COMM"))
        {
            const auto bytes = walk.head (22);
            if (format || ! (format = commonChunk (bytes.data(), (juce::int64) bytes.size(), aifc, frames)))
                return std::nullopt;
        }
        else if (is (walk.id, "SSND"))
        {
            // An offset to the first frame, then a block size that only matters for writing.
            const auto bytes = walk.head (4);
            const auto offset = walk.size >= 8 && bytes.size() == 4 ? (juce::int64) juce::ByteOrder::bigEndianInt (bytes.data()) : -1;
            if (dataStart >= 0 || offset < 0 || offset > walk.size - 8)
                return std::nullopt;
            dataStart = walk.body + 8 + offset;
            dataBytes = walk.size - 8 - offset;
        }
        if (format && dataStart >= 0)
            return finish (format, dataStart, dataBytes, frames);
        walk.skip();
    }
    return std::nullopt;
}
