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
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr || reader->lengthInSamples < blockSize)
        return false;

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

    const int blocks = (int) std::min<juce::int64> (reader->lengthInSamples / blockSize, maxBlocks);
    const float channelScale = 1.0f / (float) std::max (1, fileChannels);
    for (int k = 0; k < blocks; ++k)
    {
        // A short read counts with whatever the reader delivered.
        reader->read (buffer.getArrayOfWritePointers(), fileChannels, (juce::int64) k * blockSize, blockSize);

        std::fill (work.begin(), work.end(), 0.0f);
        for (int ch = 0; ch < fileChannels; ++ch)
            juce::FloatVectorOperations::add (work.data(), buffer.getReadPointer (ch), blockSize);
        juce::FloatVectorOperations::multiply (work.data(), channelScale, blockSize);

        window.multiplyWithWindowingTable (work.data(), (size_t) blockSize);
        fft.performFrequencyOnlyForwardTransform (work.data(), true);
        for (int b = 0; b < blockSize / 2; ++b)
            accumulator[(size_t) b] += work[(size_t) b] * (2.0f / (float) blockSize);
    }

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
