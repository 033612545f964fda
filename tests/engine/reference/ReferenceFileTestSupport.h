#pragma once

// Builders of audio files for the reference-file tests: a known signal, written as WAV, RF64 or AIFF
// chunk by chunk, so a test can bend one field and see what the reader does with it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "views/spectrum/ReferenceCurve.h"

namespace reference_test
{
using Bytes = std::string;

inline Bytes le16 (uint32_t v) { return { char (v), char (v >> 8) }; }
inline Bytes le32 (uint32_t v) { return { char (v), char (v >> 8), char (v >> 16), char (v >> 24) }; }
inline Bytes le64 (uint64_t v) { return le32 ((uint32_t) v) + le32 ((uint32_t) (v >> 32)); }
inline Bytes be16 (uint32_t v) { return { char (v >> 8), char (v) }; }
inline Bytes be32 (uint32_t v) { return { char (v >> 24), char (v >> 16), char (v >> 8), char (v) }; }

// A chunk with its size field (given, or the body's) and the pad byte of an odd body.
inline Bytes chunk (const char* id, const Bytes& body, bool bigEndian = false, std::optional<uint32_t> sizeField = {})
{
    const auto size = sizeField.value_or ((uint32_t) body.size());
    return Bytes (id, 4) + (bigEndian ? be32 (size) : le32 (size)) + body + ((body.size() & 1) != 0 ? Bytes (1, '\0') : Bytes());
}

// Noise and a tone, stereo, held as 16-bit integers so every sample format below stores it exactly.
struct Signal
{
    static constexpr int channels = 2;
    int frames = 3 * 8192;
    std::vector<int16_t> samples; // interleaved

    explicit Signal (int numFrames = 3 * 8192) : frames (numFrames)
    {
        juce::Random random (7);
        samples.resize ((size_t) frames * channels);
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < channels; ++ch)
            {
                const double tone = 0.4 * std::sin (0.05 * (ch + 1) * i);
                samples[(size_t) (i * channels + ch)] = (int16_t) std::lround (32767.0 * (tone + 0.2 * (random.nextFloat() - 0.5f)));
            }
    }
};

enum class Encoding
{
    int8Unsigned,
    int16,
    int24,
    int32,
    float32,
    float64
};

inline int bytesOf (Encoding e)
{
    switch (e)
    {
        case Encoding::int8Unsigned: return 1;
        case Encoding::int16: return 2;
        case Encoding::int24: return 3;
        case Encoding::int32: return 4;
        case Encoding::float32: return 4;
        case Encoding::float64: return 8;
    }
    return 0;
}

// The signal's samples in one encoding and byte order.
inline Bytes sampleBytes (const Signal& s, Encoding e, bool bigEndian)
{
    Bytes out;
    out.reserve (s.samples.size() * (size_t) bytesOf (e));
    for (const auto v : s.samples)
    {
        uint64_t bits = 0;
        switch (e)
        {
            case Encoding::int8Unsigned: bits = (uint8_t) ((v >> 8) + 128); break;
            case Encoding::int16: bits = (uint16_t) v; break;
            case Encoding::int24: bits = (uint32_t) (v * 256) & 0xffffff; break;
            case Encoding::int32: bits = (uint32_t) (v * 65536); break;
            case Encoding::float32:
            {
                const float f = (float) v / 32768.0f;
                uint32_t u = 0;
                std::memcpy (&u, &f, 4);
                bits = u;
                break;
            }
            case Encoding::float64:
            {
                const double d = (double) v / 32768.0;
                std::memcpy (&bits, &d, 8);
                break;
            }
        }
        const int n = bytesOf (e);
        for (int i = 0; i < n; ++i)
            out += char (bits >> (8 * (bigEndian ? n - 1 - i : i)));
    }
    return out;
}

// WAV "fmt " of the signal's shape: plain (tag 1 or 3) or extensible.
inline Bytes fmtBody (Encoding e, bool extensible = false, int rate = 48000, uint32_t tag = 0)
{
    const int bits = bytesOf (e) * 8, align = Signal::channels * bytesOf (e);
    const uint32_t plainTag = tag != 0 ? tag : (e == Encoding::float32 || e == Encoding::float64 ? 3 : 1);
    Bytes body = le16 (extensible ? 0xfffe : plainTag) + le16 (Signal::channels) + le32 ((uint32_t) rate) + le32 ((uint32_t) (rate * align))
                 + le16 ((uint32_t) align) + le16 ((uint32_t) bits);
    if (extensible)
        body += le16 (22) + le16 ((uint32_t) bits) + le32 (3) + le16 (plainTag)
                + Bytes ("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    return body;
}

inline Bytes riff (const Bytes& chunks, const char* id = "RIFF", std::optional<uint32_t> sizeField = {})
{
    return Bytes (id, 4) + le32 (sizeField.value_or ((uint32_t) chunks.size() + 4)) + "WAVE" + chunks;
}

inline Bytes wav (const Signal& s, Encoding e = Encoding::int16, bool extensible = false)
{
    return riff (chunk ("fmt ", fmtBody (e, extensible)) + chunk ("data", sampleBytes (s, e, false)));
}

// An 80-bit float rate for AIFF's COMM.
inline Bytes extended (double rate)
{
    int exponent = 0;
    const double mantissa = std::frexp (rate, &exponent); // rate = mantissa 2^exponent, mantissa in 0.5..1
    const auto m = (uint64_t) std::ldexp (mantissa, 64);
    return be16 ((uint32_t) (exponent - 1 + 16383)) + be32 ((uint32_t) (m >> 32)) + be32 ((uint32_t) m);
}

// AIFF (no compression type) or AIFF-C with one.
inline Bytes aiff (const Signal& s, Encoding e = Encoding::int16, const char* compression = nullptr, bool littleEndian = false)
{
    const int bits = e == Encoding::int8Unsigned ? 8 : bytesOf (e) * 8;
    Bytes comm = be16 (Signal::channels) + be32 ((uint32_t) s.frames) + be16 ((uint32_t) bits) + extended (48000.0);
    if (compression != nullptr)
        comm += Bytes (compression, 4) + Bytes (1, '\0') + Bytes (1, '\0'); // and an empty name
    const Bytes body = Bytes (compression != nullptr ? "AIFC" : "AIFF")
                       + (compression != nullptr ? chunk ("FVER", be32 (0xa2805140), true) : Bytes()) + chunk ("COMM", comm, true)
                       + chunk ("SSND", be32 (0) + be32 (0) + sampleBytes (s, e, ! littleEndian), true);
    return "FORM" + be32 ((uint32_t) body.size()) + body;
}

// The curve a file of these bytes gives when dropped under a name with this ending, or nothing
// when it is refused (checked to leave the curve as it was).
inline std::optional<std::vector<float>> curveOf (const Bytes& bytes, const char* ending)
{
    const juce::TemporaryFile temp (ending);
    if (! temp.getFile().replaceWithData (bytes.data(), bytes.size()))
        return std::vector<float> { -1.0f }; // a curve no load gives: the comparison fails
    ReferenceCurve curve;
    curve.setFactory (ReferenceCurve::pink);
    const auto before = curve.points;
    if (curve.loadFromAudioFile (temp.getFile()))
        return curve.points;
    if (curve.points != before || curve.name != "Pink" || ! curve.valid)
        return std::vector<float> { -2.0f }; // a refusal that changed the curve
    return std::nullopt;
}
} // namespace reference_test
