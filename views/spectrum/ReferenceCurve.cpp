/*
 * Fills and reads a 512-point curve of dB levels, spaced evenly in log frequency from 20 Hz to 20
 * kHz. Points come from a factory formula or from ReferenceFileReader's magnitudes for an audio
 * file, converted to dB. valueAt interpolates between neighbouring points, and returns noValue
 * until setFactory or a successful load marks the curve valid.
 */
#include "views/spectrum/ReferenceCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/reference/ReferenceFileReader.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"

ReferenceCurve::ReferenceCurve() : points ((size_t) numPoints, noValue) {}

float ReferenceCurve::frequencyOfPoint (int i) noexcept
{
    // Point 0 gives 20 Hz and point 511 gives 20 × 1000 = 20 kHz.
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
    // At point 0 (20 Hz), t = log2(0.02) ≈ -5.64, so pink reads about +16.9 dB there.
    switch (choice)
    {
        case pink: return -3.0f * t;
        case natural: return -4.5f * t;
        // A 3.5 dB bump around 1 kHz, a -4 dB per octave slope, and up to 2 dB more, rising from 2
        // to 4 octaves above 1 kHz.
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
    // The clamp keeps i0 + 1 within range: at 20 kHz, q = 511, so i0 = 510 and t = 1, which reads
    // the last point exactly.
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
    std::vector<float> frequencies ((size_t) numPoints);
    for (int i = 0; i < numPoints; ++i)
        frequencies[(size_t) i] = frequencyOfPoint (i);
    const auto magnitudes = ReferenceFileReader::measure (file, frequencies);
    // Returning before writing leaves the previous points, name and validity unchanged.
    if (! magnitudes)
        return false;

    for (int i = 0; i < numPoints; ++i)
        points[(size_t) i] = magnitudeToDb ((*magnitudes)[(size_t) i]);
    valid = true;
    name = file.getFileNameWithoutExtension();
    return true;
}
