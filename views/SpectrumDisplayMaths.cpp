/*
 * Stateless helpers for drawing spectrum displays: channel mixing, mapping frequency and dB to
 * plot pixels, bin and note arithmetic, grid and label choices, hover box placement and reducing
 * FFT bins to per-pixel columns. Frequency runs on a log scale from fMin to fMax, and level runs
 * linearly from +6 dB at the top down to bottomDb.
 */
#include "views/SpectrumDisplayMaths.h"

#include <cmath>

namespace
{
float clamp01 (float v) noexcept
{
    // NaN and infinities give 0, so a zero frequency lands on the left edge.
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}

constexpr float denseFrequencies[] = { 20,   30,   40,   50,   60,   80,   100,  150,   200,   250,   300,   400,  500,
                                       700,  1000, 1500, 2000, 2500, 3000, 4000, 5000, 7000, 10000, 15000, 20000 };
constexpr float sparseFrequencies[] = { 20, 30, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
constexpr float axisFrequencies[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000 };
constexpr float axisDecades[] = { 100, 1000, 10000 };

const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
} // namespace

// Mode 2 gives the side signal, 3 and 4 one channel each, any other value the mid average.
float monoMix (int mode, float l, float r) noexcept
{
    switch (mode)
    {
        case 2: return (l - r) * 0.5f;
        case 3: return l;
        case 4: return r;
        default: return (l + r) * 0.5f;
    }
}

float PlotMapping::frequencyPosition (float hz) const noexcept
{
    // Over 20..20000 Hz, 632 Hz sits halfway, as 632 / 20 ≈ √1000.
    const float span = std::log (fMax / fMin);
    return span != 0.0f ? clamp01 (std::log (hz / fMin) / span) : 0.0f;
}

float PlotMapping::frequencyToX (float hz) const noexcept
{
    return x0 + width * frequencyPosition (hz);
}

float PlotMapping::xToFrequency (float x) const noexcept
{
    const float p = width > 0.0f ? clamp01 ((x - x0) / width) : 0.0f;
    return fMin * std::pow (fMax / fMin, p);
}

float PlotMapping::dbToY (float db) const noexcept
{
    // +6 dB maps to y0 and bottomDb to the bottom; with bottomDb -90, -42 dB sits halfway.
    const float range = 6.0f - bottomDb;
    return y0 + height * (range != 0.0f ? clamp01 ((6.0f - db) / range) : 0.0f);
}

float tiltedLevel (float levelDb, float hz, float tilt) noexcept
{
    // Tilt in dB per octave pivots at 1 kHz: tilt 3 adds 6 dB at 4 kHz and takes 6 dB from 250 Hz.
    return levelDb + tilt * std::log2 (hz / 1000.0f);
}

float binFrequency (int bin, double sampleRate, int fftSize) noexcept
{
    return (float) ((double) bin * sampleRate / (double) fftSize);
}

int nearestBin (float hz, int fftSize, double sampleRate, int numBins) noexcept
{
    // 1000 Hz at 8192 points and 48 kHz gives 170.67, so bin 171; NaN or anything under 1 gives
    // bin 1.
    const double x = std::round ((double) ((float) fftSize * hz) / sampleRate);
    if (! (x >= 1.0))
        return 1;
    return x < (double) (numBins - 1) ? (int) x : numBins - 1;
}

bool isZoomedRange (float fMin, float fMax) noexcept
{
    // 20..250 Hz (12.5:1) counts as zoomed, 20..20000 Hz (1000:1) does not.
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
    // A 2% margin keeps lines at the range ends: with fMin 20, 19.6 Hz still shows.
    return ! (hz < 0.98f * fMin || hz > 1.02f * fMax);
}

juce::String gridFrequencyLabel (float hz)
{
    if (hz < 1000.0f)
        return juce::String ((int) hz);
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
    return std::isfinite (n) ? (int) juce::jlimit (-100000.0f, 100000.0f, n) : 69;
}

juce::String noteNameForFrequency (float hz)
{
    if (! (hz > 0.0f) || ! std::isfinite (hz))
        return {};
    const int note = nearestNote (hz);
    return juce::String (noteNames[((note % 12) + 12) % 12]) + juce::String (note / 12 - 1);
}

juce::String hoverText (float hz, float levelDb)
{
    return juce::String (hz, hz < 100.0f ? 1 : 0) + " Hz    " + juce::String (levelDb, 1) + " dB    "
           + noteNameForFrequency (hz);
}

float hoverBoxX (float hoverX, float x0, float pw) noexcept
{
    const float x = hoverX + 8.0f;
    // Puts a 244 px box 8 px right of the pointer: a start left of x0 snaps to x0, otherwise it is
    // pulled left to end at the plot's right edge.
    return x < x0 ? x0 : std::min (x, x0 + pw - 244.0f);
}

float noteBoxX (float hoverX, float x0, float pw) noexcept
{
    const float x = hoverX - 18.0f;
    return x < x0 ? x0 : std::min (x, x0 + pw - 36.0f);
}

void computeColumns (const float* levels, int numBins, double sampleRate, int fftSize, const PlotMapping& plot,
                     float tilt, float* columns, int count) noexcept
{
    // Each bin from 1 within fMin..fMax raises its pixel's column to its tilted level, so bins
    // sharing a pixel keep the loudest and unreached pixels stay emptyColumn.
    std::fill (columns, columns + count, emptyColumn);
    for (int j = 1; j < numBins; ++j)
    {
        const float f = binFrequency (j, sampleRate, fftSize);
        if (f < plot.fMin)
            continue;
        if (f > plot.fMax)
            break;
        const float v = tiltedLevel (levels[j], f, tilt);
        const int c = juce::jlimit (0, count - 1, (int) (plot.width * plot.frequencyPosition (f)));
        columns[c] = std::max (columns[c], v);
    }
}

void smoothColumns (float* a, int n, float threshold, int radius, float* scratch) noexcept
{
    if (radius < 1)
        return;

    constexpr int maxRadius = 512;
    radius = std::min (radius, maxRadius);
    float weights[maxRadius + 1];
    // Radius 5 gives s 3, d 19 and an edge weight of exp(-25/19) ≈ 0.27; radius is capped at 512
    // to fit weights.
    const float s = 0.6f * (float) radius;
    const float d = 2.0f * s * s + 1.0f;
    for (int k = 0; k <= radius; ++k)
        weights[k] = std::exp (-(float) (k * k) / d);

    for (int i = 0; i < n; ++i)
    {
        // Results go to scratch, so later columns average the original values; columns below
        // threshold are neither changed nor counted.
        scratch[i] = a[i];
        if (a[i] < threshold)
            continue;
        double sum = 0.0, weightSum = 0.0;
        for (int k = std::max (-radius, -i); k <= radius && i + k < n; ++k)
        {
            const float v = a[i + k];
            if (v < threshold)
                continue;
            const float w = weights[k < 0 ? -k : k];
            sum += (double) w * (double) v;
            weightSum += (double) w;
        }
        if (weightSum > 0.0)
            scratch[i] = (float) (sum / weightSum);
    }
    std::copy (scratch, scratch + n, a);
}

int columnSmoothingRadius (int count) noexcept
{
    return std::max (3, count / 110);
}

BinRange barBins (int b, int n, float fMin, float fMax, int fftSize, double sampleRate, int numBins) noexcept
{
    const float ratio = fMax / fMin;
    // Bar b of n covers an equal slice of log frequency; its bins run from the floor of the low
    // edge to the ceiling of the high, clamped to 1..numBins-1: over 20..20000 Hz with n 10, bar 0
    // is 20 to 39.9 Hz, bins 3 to 7 at 8192 points and 48 kHz.
    const float loHz = fMin * std::pow (ratio, (float) b / (float) n);
    const float hiHz = fMin * std::pow (ratio, (float) (b + 1) / (float) n);
    const double loBin = std::floor ((double) (loHz * (float) fftSize) / sampleRate);
    const double hiBin = std::ceil ((double) (hiHz * (float) fftSize) / sampleRate);
    return { (int) std::max (loBin, 1.0), (int) std::min (hiBin, (double) (numBins - 1)) };
}
