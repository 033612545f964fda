#pragma once

#include <juce_core/juce_core.h>

// Pure maths of the spectrum and spectrogram displays: mappings, grid lists and labels, note names,
// readout text, per-column reduction of the spectrum. No state, no drawing; message thread or tests.

// Mono mix by "channelMode": Side (2) is (l - r) / 2, Left (3) l, Right (4) r, anything else (l + r) / 2.
float monoMix (int channelMode, float left, float right) noexcept;

// A plot rectangle with the frequency range (log axis) and the dB range (+6 dB at the top).
// A collapsed range or an empty plot maps everything to the left or bottom edge instead of dividing by zero.
struct PlotMapping
{
    float x0 = 0, y0 = 0, width = 0, height = 0;
    float fMin = 20, fMax = 20000;
    float bottomDb = -90;

    float frequencyPosition (float hz) const noexcept; // 0..1 along the log axis
    float frequencyToX (float hz) const noexcept;
    float xToFrequency (float x) const noexcept;
    float dbToY (float db) const noexcept;
};

// Level plus tilt in dB per octave about 1 kHz.
float tiltedLevel (float levelDb, float hz, float tiltDbPerOctave) noexcept;

// Frequency of bin j of an N-point transform (computed in double).
float binFrequency (int bin, double sampleRate, int fftSize) noexcept;

// Bin nearest to hz (halves away from zero), kept within 1..numBins - 1.
int nearestBin (float hz, int fftSize, double sampleRate, int numBins) noexcept;

// A fixed list of frequencies (static storage).
struct FrequencyList
{
    const float* values;
    int count;
    const float* begin() const noexcept { return values; }
    const float* end() const noexcept { return values + count; }
};

// A zoomed focus (fMax / fMin below 50) gets the dense list, otherwise the sparse one.
bool isZoomedRange (float fMin, float fMax) noexcept;
FrequencyList gridFrequencies (float fMin, float fMax) noexcept;
FrequencyList spectrogramAxisFrequencies (float fMin, float fMax) noexcept;
// Lines and labels are drawn for frequencies within 0.98 fMin .. 1.02 fMax.
bool isFrequencyShown (float hz, float fMin, float fMax) noexcept;

// "20" .. "700", "1k", "1.5k", "20k".
juce::String gridFrequencyLabel (float hz);
// "50" .. "500", "1k" .. "10k".
juce::String spectrogramAxisLabel (float hz);

// dB line spacing: 24 when the shown range (6 - bottom) exceeds 108 dB, else 12.
int dbLineStep (float displayBottom) noexcept;

// MIDI note names: nearest note (ties to even), A4 = 440 Hz = note 69, C4 = note 60.
bool isBlackKey (int midiNote) noexcept;
float noteFrequency (int midiNote) noexcept;
int nearestNote (float hz) noexcept;
juce::String noteNameForFrequency (float hz);

// "632 Hz    -24.5 dB    D#5": one decimal below 100 Hz.
juce::String hoverText (float hz, float levelDb);

// Left edge of a box that follows the pointer but stays inside the plot.
float hoverBoxX (float hoverX, float x0, float pw) noexcept; // 244-wide readout, 8 right of the pointer
float noteBoxX (float hoverX, float x0, float pw) noexcept;  // 36-wide note box, centred on the pointer

constexpr float emptyColumn = -1120.0f;    // columns no bin reaches
constexpr float columnThreshold = -620.0f; // columns below this are not drawn

// Per pixel column, the highest tilted level of the bins that fall in it (emptyColumn where none does),
// over bins 1..numBins - 1 within fMin..fMax.
void computeColumns (const float* levelsDb, int numBins, double sampleRate, int fftSize, const PlotMapping& plot,
                     float tiltDbPerOctave, float* columns, int count) noexcept;

// Gaussian smoothing of the columns not below threshold, ignoring those below it. scratch holds n floats.
void smoothColumns (float* columns, int n, float threshold, int radius, float* scratch) noexcept;
int columnSmoothingRadius (int count) noexcept;

// Bins lo..hi of bar b of n (rounded outwards, lo at least 1, hi at most numBins - 1); empty when hi < lo.
struct BinRange
{
    int lo, hi;
};
BinRange barBins (int band, int numBands, float fMin, float fMax, int fftSize, double sampleRate, int numBins) noexcept;
