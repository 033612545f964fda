#include "views/spectrum/ReferenceCurve.h"

#include <algorithm>
#include <cmath>

#include <juce_dsp/juce_dsp.h>

#include "views/spectrum/SpectrumAnalysisMaths.h"

namespace
{
constexpr int blockOrder = 13;
constexpr int blockSize = 1 << blockOrder; // frames per analysed block
constexpr int maxBlocks = 6000;            // caps the time the message thread is busy
constexpr int maxChannels = 64;            // a header's channel count sizes a buffer: bound it
constexpr float maxSample = 1.0e6f;        // +120 dBFS; float files can hold anything, even inf

// Forwards to the file and notes when a read came back short. Past that point the framework's
// readers pad with zeros for as long as the header claims, which may be hours of a truncated file.
class DryReadWatch final : public juce::InputStream
{
public:
    explicit DryReadWatch (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}

    bool ranDry = false;

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 pos) override { return source->setPosition (pos); }

    int read (void* dest, int numBytes) override
    {
        const int n = source->read (dest, numBytes);
        ranDry = ranDry || n < numBytes;
        return n;
    }

private:
    std::unique_ptr<juce::InputStream> source;
};
} // namespace

ReferenceCurve::ReferenceCurve() : points ((size_t) numPoints, noValue)
{
    formatManager.registerBasicFormats();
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
    // As the manager's own createReaderFor (file): formats chosen by the name's ending, in order.
    std::unique_ptr<juce::AudioFormatReader> reader;
    DryReadWatch* watch = nullptr;
    for (int i = 0; i < formatManager.getNumKnownFormats() && reader == nullptr; ++i)
    {
        auto* format = formatManager.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;
        auto in = file.createInputStream();
        if (in == nullptr)
            continue;
        auto watched = std::make_unique<DryReadWatch> (std::move (in));
        watch = watched.get();
        reader.reset (format->createReaderFor (watched.release(), true));
    }
    if (reader == nullptr || reader->lengthInSamples < blockSize || reader->numChannels == 0
        || reader->numChannels > (unsigned int) maxChannels)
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

    int blocks = (int) std::min<juce::int64> (reader->lengthInSamples / blockSize, maxBlocks);
    const float channelScale = 1.0f / (float) std::max (1, fileChannels);
    for (int k = 0; k < blocks; ++k)
    {
        reader->read (buffer.getArrayOfWritePointers(), fileChannels, (juce::int64) k * blockSize, blockSize);
        // Silence after the file ran out is the reader's padding, not frames the file holds.
        if (watch->ranDry && buffer.getMagnitude (0, blockSize) == 0.0f)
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
