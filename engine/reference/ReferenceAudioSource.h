#pragma once

#include <cstdint>

// Decoded audio of a dropped reference file, pulled in runs of frames. One source per file and per
// load; message thread.
class ReferenceAudioSource
{
public:
    // What any source may hand on: a channel count sizes buffers, a rate places the spectrum's bins.
    static constexpr int maxChannels = 64;
    static constexpr double maxSampleRate = 1.0e6; // Hz

    virtual ~ReferenceAudioSource() = default;

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }

    // Writes up to `frames` frames, each channel into its own buffer, and returns how many it wrote:
    // fewer only where the usable audio ends (the file's end, damage, or a bound on the work).
    virtual int read (float* const* channels, int frames) = 0;

protected:
    double sampleRate = 0.0;
    int numChannels = 0;

    // True for the rate and channel count of a source that may be analysed.
    bool setFormat (double rate, int channels) noexcept
    {
        sampleRate = rate;
        numChannels = channels;
        return rate >= 1.0 && rate <= maxSampleRate && channels >= 1 && channels <= maxChannels;
    }
};
