#include "engine/reference/ReferenceSpectrum.h"

#include <algorithm>
#include <cmath>

#include <juce_dsp/juce_dsp.h>

#if ORVANTA_FUZZING
// The fuzzing build: a short input holds at most a few blocks of real audio, and every further
// block only repeats the analysis, at the cost of libFuzzer's comparison tracing in every loop.
const int ReferenceSpectrum::maxBlocks = 16;
#else
const int ReferenceSpectrum::maxBlocks = 6000; // 49,152,000 frames: caps the time the message thread is busy
#endif

namespace
{
constexpr float maxSample = 1.0e6f; // +120 dBFS; float files can hold anything, even inf

// A whole block, or false where the source ended before filling it.
bool readBlock (ReferenceAudioSource& source, juce::AudioBuffer<float>& buffer)
{
    int got = 0;
    std::vector<float*> at ((size_t) buffer.getNumChannels());
    while (got < ReferenceSpectrum::blockSize)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            at[(size_t) ch] = buffer.getWritePointer (ch) + got;
        const int n = source.read (at.data(), ReferenceSpectrum::blockSize - got);
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}
} // namespace

std::optional<std::vector<float>> ReferenceSpectrum::measure (ReferenceAudioSource& source, const std::vector<float>& frequencies)
{
    const int channels = source.getNumChannels();
    const double fs = source.getSampleRate();
    if (channels < 1 || channels > ReferenceAudioSource::maxChannels || ! (fs > 0.0))
        return std::nullopt;

    // The transform is set up only once a whole block is there: a file shorter than a block costs
    // no more than its reading.
    juce::AudioBuffer<float> buffer (channels, blockSize);
    buffer.clear();
    if (! readBlock (source, buffer))
        return std::nullopt;
    juce::dsp::FFT fft (blockOrder);
    juce::dsp::WindowingFunction<float> window ((size_t) blockSize, juce::dsp::WindowingFunction<float>::hann, true);
    std::vector<float> work ((size_t) blockSize * 2, 0.0f);
    std::vector<float> accumulator ((size_t) blockSize / 2, 0.0f);
    const float channelScale = 1.0f / (float) channels;

    int blocks = 0;
    do
    {
        std::fill (work.begin(), work.end(), 0.0f);
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* x = buffer.getWritePointer (ch);
            for (int i = 0; i < blockSize; ++i)
                x[i] = std::isfinite (x[i]) ? std::clamp (x[i], -maxSample, maxSample) : 0.0f;
            juce::FloatVectorOperations::add (work.data(), x, blockSize);
        }
        juce::FloatVectorOperations::multiply (work.data(), channelScale, blockSize);

        window.multiplyWithWindowingTable (work.data(), (size_t) blockSize);
        fft.performFrequencyOnlyForwardTransform (work.data(), true);
        for (int b = 0; b < blockSize / 2; ++b)
            accumulator[(size_t) b] += work[(size_t) b] * (2.0f / (float) blockSize);
    } while (++blocks < maxBlocks && readBlock (source, buffer));

    std::vector<float> magnitudes (frequencies.size());
    const int lastBin = blockSize / 2 - 2;
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        const double o = (double) frequencies[i] * blockSize / fs; // fractional bin
        int b = o < (double) lastBin ? (int) o : lastBin;
        if (b <= 0)
            b = 1;
        const float t = std::clamp ((float) (o - b), 0.0f, 1.0f);
        magnitudes[i] = ((1.0f - t) * accumulator[(size_t) b] + t * accumulator[(size_t) b + 1]) / (float) blocks;
    }
    return magnitudes;
}
