#include "views/spectrum/ReferenceCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <juce_dsp/juce_dsp.h>

#include "views/spectrum/Mpg123AudioFormat.h"
#include "views/spectrum/OggVorbisScan.h"
#include "engine/RegularFileStream.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"

namespace
{
constexpr int blockOrder = 13;
constexpr int blockSize = 1 << blockOrder; // frames per analysed block
#if ORVANTA_FUZZING
// The fuzzing build: a short input holds at most a few blocks of real audio, and every further
// block only repeats the analysis, at the cost of libFuzzer's comparison tracing in every loop.
constexpr int maxBlocks = 16;
#else
constexpr int maxBlocks = 6000; // caps the time the message thread is busy
#endif
constexpr int maxChannels = 64;            // a header's channel count sizes a buffer: bound it
constexpr uint32_t maxRate = 1000000;       // Hz; a header's rate divides and sizes things
constexpr float maxSample = 1.0e6f;        // +120 dBFS; float files can hold anything, even inf
// Frames a file can plausibly hold per byte: PCM holds at most 1, MP3 and Vorbis about 20, FLAC more
// only for long stretches of digital silence. A header or a stuck decoder claiming more is lying.
constexpr juce::int64 maxFramesPerByte = 64;

// Forwards to the file and notes when a read came back short. Past that point the framework's
// readers pad with zeros for as long as the header claims, which may be hours of a truncated file.
// It also hides the metadata chunks of WAV and AIFF files (their ids read as "JUNK", which every
// reader skips): the framework turns markers, cues, loops and labels into metadata in quadratic
// time, seconds for a crafted file, and a reference curve needs none of it.
class ReferenceFileStream final : public juce::InputStream
{
public:
    enum class Container
    {
        other,
        riff, // WAV: little-endian chunk sizes
        form  // AIFF: big-endian chunk sizes
    };

    ReferenceFileStream (std::unique_ptr<juce::InputStream> s, Container c) : source (std::move (s)), container (c)
    {
        if (container != Container::other)
            walkChunks (container);
        source->setPosition (0);
    }

    bool ranDry = false;
    juce::int64 delivered = 0; // bytes handed to the reader

    bool isPcmContainer() const noexcept { return container != Container::other; }
    // A WAV or AIFF format header the framework's reader cannot be trusted with: it divides by the
    // rate and frame size and sizes buffers from the channel count before anyone can check them.
    bool badHeader = false;

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 pos) override { return source->setPosition (pos); }

    int read (void* dest, int numBytes) override
    {
        const auto start = source->getPosition();
        const int n = source->read (dest, numBytes);
        ranDry = ranDry || n < numBytes;
        delivered += std::max (n, 0);

        // Masks are sorted and 4 bytes long: the first that can overlap starts 3 bytes before.
        for (auto it = std::lower_bound (masked.begin(), masked.end(), start - 3); it != masked.end() && *it < start + n; ++it)
            for (int i = 0; i < 4; ++i)
                if (const auto at = *it + i - start; at >= 0 && at < n)
                    static_cast<char*> (dest)[at] = "JUNK"[i];
        return n;
    }

private:
    static bool is (const char* id, const char* name) noexcept { return std::memcmp (id, name, 4) == 0; }

    // Every format chunk of the file, wherever the framework's walk might find one.
    void walkChunks (Container kind)
    {
        char head[12] = {};
        if (source->read (head, 12) != 12)
            return;
        const bool riff = kind == Container::riff;
        if (riff ? ! ((is (head, "RIFF") || is (head, "RF64")) && is (head + 8, "WAVE"))
                 : ! (is (head, "FORM") && (is (head + 8, "AIFF") || is (head + 8, "AIFC"))))
            return;

        const auto total = source->getTotalLength();
        juce::int64 pos = 12, rf64DataSize = -1;
        for (int chunks = 0; chunks < 100000 && pos + 8 <= total; ++chunks)
        {
            char id[8] = {};
            if (! source->setPosition (pos) || source->read (id, 8) != 8)
                break;
            auto size = (juce::int64) (riff ? juce::ByteOrder::littleEndianInt (id + 4) : juce::ByteOrder::bigEndianInt (id + 4));
            const bool audio = riff ? (is (id, "fmt ") || is (id, "data") || is (id, "ds64"))
                                    : (is (id, "COMM") || is (id, "SSND") || is (id, "FVER"));
            if (is (id, riff ? "fmt " : "COMM"))
                badHeader = badHeader || ! (riff ? formatIsSafe (size) : commonIsSafe (size));
            if (riff && is (id, "ds64") && size >= 28)
            {
                char sizes[16] = {};
                source->read (sizes, 16);
                rf64DataSize = (juce::int64) juce::ByteOrder::littleEndianInt64 (sizes + 8);
            }
            if (! audio)
                masked.push_back (pos);
            if (riff && is (id, "data") && size == 0xffffffff) // RF64: the real size is in ds64
            {
                if (rf64DataSize <= 0)
                    break;
                size = rf64DataSize;
            }
            pos += 8 + size + (size & 1);
        }
    }

    // Sample sizes the framework's PCM readers copy; a rate that can place the bins.
    static bool pcmInRange (int channels, int bits, double rate) noexcept
    {
        return channels >= 1 && channels <= maxChannels && (bits == 8 || bits == 16 || bits == 24 || bits == 32) && rate >= 1.0
               && rate <= (double) maxRate;
    }

    // WAV "fmt ": integer or float samples of a size the framework copies, a plausible rate and a
    // block alignment that matches the frame the reader will step by.
    bool formatIsSafe (juce::int64 size)
    {
        uint8_t f[16] = {};
        if (size < 16 || source->read (f, 16) != 16)
            return false;
        const auto tag = juce::ByteOrder::littleEndianShort (f);
        const int channels = juce::ByteOrder::littleEndianShort (f + 2);
        const auto rate = juce::ByteOrder::littleEndianInt (f + 4);
        const int blockAlign = juce::ByteOrder::littleEndianShort (f + 12);
        const int bits = juce::ByteOrder::littleEndianShort (f + 14);
        const bool knownTag = tag == 1 || tag == 3 || tag == 0xfffe;
        return knownTag && (tag != 3 || bits == 32) && pcmInRange (channels, bits, rate) && blockAlign == channels * bits / 8;
    }

    // AIFF "COMM": the same limits; the rate is an 80-bit float (exponent biased by 16383).
    bool commonIsSafe (juce::int64 size)
    {
        uint8_t c[18] = {};
        if (size < 18 || source->read (c, 18) != 18)
            return false;
        const int channels = juce::ByteOrder::bigEndianShort (c);
        const int bits = juce::ByteOrder::bigEndianShort (c + 6);
        const int exponent = juce::ByteOrder::bigEndianShort (c + 8) & 0x7fff;
        const auto mantissa = juce::ByteOrder::bigEndianInt64 (c + 10);
        const double rate = (c[8] & 0x80) != 0 ? -1.0 : std::ldexp ((double) mantissa, exponent - 16383 - 63);
        return pcmInRange (channels, bits, rate);
    }

    std::unique_ptr<juce::InputStream> source;
    Container container;
    std::vector<juce::int64> masked; // file positions of hidden chunk ids, ascending
};

bool isConstant (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch), buffer.getNumSamples());
        if (range.getStart() != range.getEnd())
            return false;
    }
    return true;
}
} // namespace

ReferenceCurve::ReferenceCurve() : points ((size_t) numPoints, noValue)
{
    // The framework's basic formats, with MP3 read by libmpg123 instead of the framework's decoder.
    formatManager.registerFormat (new juce::WavAudioFormat(), true);
    formatManager.registerFormat (new juce::AiffAudioFormat(), false);
    formatManager.registerFormat (new juce::FlacAudioFormat(), false);
    formatManager.registerFormat (new juce::OggVorbisAudioFormat(), false);
    formatManager.registerFormat (new Mpg123AudioFormat(), false);
}

float ReferenceCurve::frequencyOfPoint (int i) noexcept
{
    return 20.0f * std::pow (1000.0f, (float) i / (float) (numPoints - 1));
}

juce::String ReferenceCurve::factoryName (int choice)
{
    static const char* const names[] = { "Off", "Pink", "Natural", "Master" };
    return names[std::clamp (choice, 0, 3)];
}

float ReferenceCurve::factoryValue (int choice, int i) noexcept
{
    // Octaves from 1 kHz.
    const float t = std::log2 (std::pow (1000.0f, (float) i / (float) (numPoints - 1)) * 20.0f / 1000.0f);
    switch (choice)
    {
        case pink: return -3.0f * t;
        case natural: return -4.5f * t;
        case master: return 3.5f * std::exp (-t * t / 2.0f) - 4.0f * t + 2.0f * std::clamp ((t - 2.0f) / 2.0f, 0.0f, 1.0f);
        default: return noValue;
    }
}

float ReferenceCurve::valueAt (float hz) const noexcept
{
    if (! valid)
        return noValue;

    const float f = hz >= 20.0f ? std::min (hz, 20000.0f) : 20.0f; // NaN reads as 20 Hz
    const float q = std::log (f / 20.0f) / std::log (1000.0f) * (float) (numPoints - 1);
    const int i0 = std::clamp ((int) q, 0, numPoints - 2);
    const float t = q - (float) i0;
    return (1.0f - t) * points[(size_t) i0] + t * points[(size_t) i0 + 1];
}

void ReferenceCurve::setFactory (int choice)
{
    for (int i = 0; i < numPoints; ++i)
        points[(size_t) i] = factoryValue (choice, i);
    name = factoryName (choice);
    valid = true;
}

void ReferenceCurve::invalidate() noexcept
{
    valid = false;
    std::fill (points.begin(), points.end(), noValue);
}

bool ReferenceCurve::loadFromAudioFile (const juce::File& file)
{
    // As the manager's own createReaderFor (file): the first format that takes the name's ending.
    juce::AudioFormat* format = nullptr;
    for (int i = 0; i < formatManager.getNumKnownFormats() && format == nullptr; ++i)
        if (formatManager.getKnownFormat (i)->canHandleFile (file))
            format = formatManager.getKnownFormat (i);
    if (format == nullptr)
        return false;

    auto in = RegularFileStream::open (file);
    if (dynamic_cast<juce::OggVorbisAudioFormat*> (format) != nullptr)
        in = OggVorbisScan::firstVorbisStream (std::move (in), (juce::int64) maxBlocks * blockSize);
    if (in == nullptr)
        return false;

    const auto container = dynamic_cast<juce::WavAudioFormat*> (format) != nullptr    ? ReferenceFileStream::Container::riff
                           : dynamic_cast<juce::AiffAudioFormat*> (format) != nullptr ? ReferenceFileStream::Container::form
                                                                                      : ReferenceFileStream::Container::other;
    auto watched = std::make_unique<ReferenceFileStream> (std::move (in), container);
    if (watched->badHeader)
        return false;
    auto* watch = watched.get();
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (watched.release(), true));
    if (reader == nullptr || reader->lengthInSamples < blockSize || reader->numChannels == 0
        || reader->numChannels > (unsigned int) maxChannels)
        return false;
    // The PCM readers divide by the bytes per frame (zero below 8 bits) and loop for ever when a
    // frame is larger than their 5760-byte buffer: 64 channels of 64 bits is 512 bytes.
    if (watch->isPcmContainer() && (reader->bitsPerSample < 8 || reader->bitsPerSample > 64))
        return false;
    watch->ranDry = false; // opening may read the file's end (Ogg finds its length there)

    const double fs = reader->sampleRate;
    if (! (fs > 0.0)) // a header without a rate cannot place the bins
        return false;

    juce::dsp::FFT fft (blockOrder);
    juce::dsp::WindowingFunction<float> window ((size_t) blockSize, juce::dsp::WindowingFunction<float>::hann, true);
    const int fileChannels = (int) reader->numChannels;
    juce::AudioBuffer<float> buffer (std::max (1, fileChannels), blockSize);
    buffer.clear();
    std::vector<float> work ((size_t) blockSize * 2, 0.0f);
    std::vector<float> accumulator ((size_t) blockSize / 2, 0.0f);

    const auto plausibleFrames = std::min (reader->lengthInSamples, watch->getTotalLength() * maxFramesPerByte);
    int blocks = (int) std::min<juce::int64> (plausibleFrames / blockSize, maxBlocks);
    const float channelScale = 1.0f / (float) std::max (1, fileChannels);
    for (int k = 0; k < blocks; ++k)
    {
        const auto deliveredBefore = watch->delivered;
        const bool dryBefore = watch->ranDry;
        reader->read (buffer.getArrayOfWritePointers(), fileChannels, (juce::int64) k * blockSize, blockSize);
        // Past the end of a truncated file the readers pad (zero, or -1 for 8-bit WAV). A PCM block
        // that met the end is not whole; a decoder may still hold real audio after its last read,
        // so there a constant block that took no bytes after the end is the padding.
        const bool cutByTheEnd = watch->isPcmContainer() ? watch->ranDry && ! dryBefore : false;
        if (cutByTheEnd || (watch->ranDry && watch->delivered == deliveredBefore && isConstant (buffer)))
        {
            blocks = k;
            break;
        }
        for (int ch = 0; ch < fileChannels; ++ch)
        {
            auto* x = buffer.getWritePointer (ch);
            for (int i = 0; i < blockSize; ++i)
                x[i] = std::isfinite (x[i]) ? std::clamp (x[i], -maxSample, maxSample) : 0.0f;
        }

        std::fill (work.begin(), work.end(), 0.0f);
        for (int ch = 0; ch < fileChannels; ++ch)
            juce::FloatVectorOperations::add (work.data(), buffer.getReadPointer (ch), blockSize);
        juce::FloatVectorOperations::multiply (work.data(), channelScale, blockSize);

        window.multiplyWithWindowingTable (work.data(), (size_t) blockSize);
        fft.performFrequencyOnlyForwardTransform (work.data(), true);
        for (int b = 0; b < blockSize / 2; ++b)
            accumulator[(size_t) b] += work[(size_t) b] * (2.0f / (float) blockSize);
    }

    if (blocks == 0)
        return false;

    const int lastBin = blockSize / 2 - 2;
    for (int i = 0; i < numPoints; ++i)
    {
        const double o = (double) frequencyOfPoint (i) * blockSize / fs; // fractional bin
        int b = o < (double) lastBin ? (int) o : lastBin;
        if (b <= 0)
            b = 1;
        const float t = std::clamp ((float) (o - b), 0.0f, 1.0f);
        const float w = ((1.0f - t) * accumulator[(size_t) b] + t * accumulator[(size_t) b + 1]) / (float) blocks;
        points[(size_t) i] = magnitudeToDb (w);
    }

    valid = true;
    name = file.getFileNameWithoutExtension();
    return true;
}
