/*
 * Stateless helpers for the spectrum and spectrogram views. The ratio fMax / fMin picks between
 * dense and sparse frequency tables, and the label functions format those frequencies. MIDI note
 * mapping feeds the pointer readout, and box placement keeps readouts inside the plot. barBins
 * turns a log-spaced bar into a range of FFT bins.
 */
#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/style/Legibility.h"

#include <cmath>

namespace
{
constexpr float denseFrequencies[] = { 20,   30,   40,   50,   60,   80,   100,  150,   200,   250,   300,   400,  500,
                                       700,  1000, 1500, 2000, 2500, 3000, 4000, 5000, 7000, 10000, 15000, 20000 };
constexpr float sparseFrequencies[] = { 20, 30, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
constexpr float axisFrequencies[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000 };
constexpr float axisDecades[] = { 100, 1000, 10000 };

const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
} // namespace

float tiltedLevel (float levelDb, float hz, float tilt) noexcept
{
    // Rises by tilt dB for each octave above 1 kHz: with tilt 3, a level at 4 kHz gains 3 * log2
    // (4) = 6 dB, while 1 kHz is unchanged.
    return levelDb + tilt * std::log2 (hz / 1000.0f);
}

float binFrequency (int bin, double sampleRate, int fftSize) noexcept
{
    return (float) ((double) bin * sampleRate / (double) fftSize);
}

bool isZoomedRange (float fMin, float fMax) noexcept
{
    return fMax / fMin < 50.0f;
}

FrequencyList gridFrequencies (float fMin, float fMax) noexcept
{
    if (isZoomedRange (fMin, fMax))
        return { denseFrequencies, (int) std::size (denseFrequencies) };
    return { sparseFrequencies, (int) std::size (sparseFrequencies) };
}

FrequencyList spectrogramAxisFrequencies (float fMin, float fMax) noexcept
{
    if (isZoomedRange (fMin, fMax))
        return { axisFrequencies, (int) std::size (axisFrequencies) };
    return { axisDecades, (int) std::size (axisDecades) };
}

bool isFrequencyShown (float hz, float fMin, float fMax) noexcept
{
    // The 2% margin admits frequencies just outside the range: with fMin 20, 19.6 Hz still counts
    // as shown.
    return ! (hz < 0.98f * fMin || hz > 1.02f * fMax);
}

juce::String gridFrequencyLabel (float hz)
{
    if (hz < 1000.0f)
        return juce::String ((int) hz);
    // 1500 leaves 500, so it gets one decimal as "1.5k"; 2000 leaves 0 and becomes "2k".
    const bool whole = std::fmod (hz, 1000.0f) == 0.0f;
    return juce::String (hz / 1000.0f, whole ? 0 : 1) + "k";
}

juce::String spectrogramAxisLabel (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f) + "k";
    return juce::String (hz);
}

int dbLineStep (float displayBottom) noexcept
{
    // The shown range runs from +6 dB down to the bottom: bottom -90 spans 96 dB and gets 12,
    // bottom -120 spans 126 dB and gets 24.
    return 6.0f - displayBottom > 108.0f ? 24 : 12;
}

bool isBlackKey (int note) noexcept
{
    switch (((note % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

float noteFrequency (int note) noexcept
{
    return 440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f);
}

int nearestNote (float hz) noexcept
{
    const float n = std::nearbyint (12.0f * std::log2 (hz / 440.0f) + 69.0f); // ties to even
    // A frequency of zero makes the log infinite, so the result falls back to 69; the clamp keeps
    // the int conversion in range.
    return std::isfinite (n) ? (int) juce::jlimit (-100000.0f, 100000.0f, n) : 69;
}

juce::String noteNameForFrequency (float hz)
{
    if (! (hz > 0.0f) || ! std::isfinite (hz))
        return {};
    const int note = nearestNote (hz);
    // The octave is note / 12 - 1: 632 Hz rounds to note 75, name index 3, giving "D#5".
    return juce::String (noteNames[((note % 12) + 12) % 12]) + juce::String (note / 12 - 1);
}

juce::String hoverText (float hz, float levelDb)
{
    return fixedText (hz, hz < 100.0f ? 1 : 0) + " Hz    " + fixedText (levelDb, 1) + " dB    "
           + noteNameForFrequency (hz);
}

float hoverBoxX (float hoverX, float x0, float pw) noexcept
{
    const float x = hoverX + 8.0f;
    // With x0 0 and pw 800, pointer 700 gives 708, which is capped at 800 - 244 = 556 so the box
    // ends at the plot's right edge.
    return x < x0 ? x0 : std::min (x, x0 + pw - 244.0f);
}

float noteBoxX (float hoverX, float x0, float pw) noexcept
{
    const float x = hoverX - 18.0f;
    return x < x0 ? x0 : std::min (x, x0 + pw - 36.0f);
}

int columnSmoothingRadius (int count) noexcept
{
    return std::max (3, count / 110);
}

BinRange barBins (int b, int n, float fMin, float fMax, int fftSize, double sampleRate, int numBins) noexcept
{
    // Bar edges are spaced geometrically: with 20..20000 Hz and 10 bars, bar 0 runs from 20 to
    // about 39.9 Hz. At 48000 Hz and 4096 points, that is bins floor (1.71) = 1 to ceil (3.41) =
    // 4, so neighbouring bars can share a bin.
    const float ratio = fMax / fMin;
    const float loHz = fMin * std::pow (ratio, (float) b / (float) n);
    const float hiHz = fMin * std::pow (ratio, (float) (b + 1) / (float) n);
    const double loBin = std::floor ((double) (loHz * (float) fftSize) / sampleRate);
    const double hiBin = std::ceil ((double) (hiHz * (float) fftSize) / sampleRate);
    return { (int) std::max (loBin, 1.0), (int) std::min (hiBin, (double) (numBins - 1)) };
}
