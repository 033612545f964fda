#pragma once

#include <juce_core/juce_core.h>

#include "views/spectrum/SpectrumPlotMapping.h"

// Pure maths of the spectrum and spectrogram displays: grid lists and labels, note names, readout
// text, box placement, bar bin ranges. No state, no drawing; message thread or tests.

// Level plus tilt in dB per octave about 1 kHz.
float tiltedLevel (float levelDb, float hz, float tiltDbPerOctave) noexcept;

// Frequency of bin j of an N-point transform (computed in double).
float binFrequency (int bin, double sampleRate, int fftSize) noexcept;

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

// Radius of the Gaussian over the curve's pixel columns.
int columnSmoothingRadius (int count) noexcept;

// Bins lo..hi of bar b of n (rounded outwards, lo at least 1, hi at most numBins - 1); empty when hi < lo.
struct BinRange
{
    int lo, hi;
};
BinRange barBins (int band, int numBands, float fMin, float fMax, int fftSize, double sampleRate, int numBins) noexcept;
