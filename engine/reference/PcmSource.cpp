/*
 * Decodes the frames of a PCM layout into one float buffer per channel. Each read seeks to the
 * layout's data start plus the frames already read, reads whole frames into a byte buffer kept
 * between calls, and picks a converter by sample kind, width and byte order. The running frame
 * count is the only state that changes from one read to the next.
 */
#include "engine/reference/PcmSource.h"

#include <cstring>
#include <type_traits>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
using juce::AudioData;

template <typename SampleType, typename Endianness>
void deinterleave (const char* bytes, float* const* channels, int numChannels, int frames)
{
    // The byte pointer is cast to the element type of the format's data pointer; the output is
    // always native-endian 32-bit float, one buffer per channel.
    AudioData::deinterleaveSamples (AudioData::InterleavedSource<AudioData::Format<SampleType, Endianness>> {
                                        reinterpret_cast<const std::remove_pointer_t<decltype (SampleType::data)>*> (bytes), numChannels },
                                    AudioData::NonInterleavedDest<AudioData::Format<AudioData::Float32, AudioData::NativeEndian>> { channels, numChannels },
                                    frames);
}

template <typename Endianness>
void deinterleaveInteger (int bytesPerSample, const char* bytes, float* const* channels, int numChannels, int frames)
{
    switch (bytesPerSample)
    {
        case 1: deinterleave<AudioData::Int8, Endianness> (bytes, channels, numChannels, frames); break;
        case 2: deinterleave<AudioData::Int16, Endianness> (bytes, channels, numChannels, frames); break;
        case 3: deinterleave<AudioData::Int24, Endianness> (bytes, channels, numChannels, frames); break;
        // Any width other than 1, 2 or 3 is read as 4-byte integers, which covers the last width a
        // layout holds.
        default: deinterleave<AudioData::Int32, Endianness> (bytes, channels, numChannels, frames); break;
    }
}

// The 64 bits are put in host order as an integer, then copied bit for bit into a double, which is
// then narrowed to float.
void deinterleaveDoubles (bool bigEndian, const char* bytes, float* const* channels, int numChannels, int frames)
{
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < numChannels; ++ch, bytes += 8)
        {
            auto bits = bigEndian ? juce::ByteOrder::bigEndianInt64 (bytes) : juce::ByteOrder::littleEndianInt64 (bytes);
            double value = 0.0;
            std::memcpy (&value, &bits, sizeof (value));
            channels[ch][i] = (float) value;
        }
}
} // namespace

PcmSource::PcmSource (std::unique_ptr<juce::InputStream> f, const PcmLayout& l) : file (std::move (f)), layout (l)
{
    // Hands the layout's rate and channel count to the base class; the result of the range check
    // is not used here.
    setFormat (layout.sampleRate, layout.channels);
}

int PcmSource::read (float* const* channels, int frames)
{
    const int frameBytes = layout.frameBytes();
    // Clamps the request to the frames left, e.g. 4096 asked with 1000 left reads 1000; past the
    // end this is 0 and nothing is read.
    const int wanted = (int) std::min<juce::int64> (frames, layout.frames - position);
    if (wanted <= 0 || ! file->setPosition (layout.dataStart + position * frameBytes))
        return 0;
    // The buffer is reused across calls and only grows to the largest request so far.
    bytes.resize ((size_t) wanted * (size_t) frameBytes);
    // A short read: the file shrank since it was walked. Only whole frames count.
    const int got = std::max (0, file->read (bytes.data(), (int) bytes.size())) / frameBytes;
    const char* data = bytes.data();
    const int n = layout.channels;

    using Sample = PcmLayout::Sample;
    // 8-bit offset binary is single bytes, so byte order does not matter for it.
    if (layout.sample == Sample::unsignedInt)
        deinterleave<AudioData::UInt8, AudioData::LittleEndian> (data, channels, n, got);
    else if (layout.sample == Sample::floatingPoint && layout.bytesPerSample == 8)
        deinterleaveDoubles (layout.bigEndian, data, channels, n, got);
    else if (layout.sample == Sample::floatingPoint)
        layout.bigEndian ? deinterleave<AudioData::Float32, AudioData::BigEndian> (data, channels, n, got)
                         : deinterleave<AudioData::Float32, AudioData::LittleEndian> (data, channels, n, got);
    else if (layout.bigEndian)
        deinterleaveInteger<AudioData::BigEndian> (layout.bytesPerSample, data, channels, n, got);
    else
        deinterleaveInteger<AudioData::LittleEndian> (layout.bytesPerSample, data, channels, n, got);

    // Only converted frames advance the position, so after a short read the next call starts at
    // the first frame not yet delivered.
    position += got;
    return got;
}
