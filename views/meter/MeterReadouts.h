#pragma once

#include <ostream>

#include <juce_graphics/juce_graphics.h>

// Texts and colours of the level meter's numeric readouts, as pure functions of the displayed
// values. Colours are named by role and resolved against CurrentTheme when painting.
enum class MeterInk
{
    Text,
    Dim,
    Accent,
    Accent2,
    Accent2Soft, // accent2 at alpha 166: mid/side RMS
    Warning
};

juce::Colour meterInkColour (MeterInk ink) noexcept;

// A readout's text in a fixed buffer: formatting one costs no allocation on every frame.
struct MeterText
{
    static constexpr int capacity = 24;
    char chars[capacity] {};
    int length = 0;

    MeterText() = default;
    MeterText (const char* s) noexcept { append (s); } // NOLINT: texts are written as literals
    MeterText& append (const char* s) noexcept;
    // v with one decimal, as juce::String (double, 1) writes it, but a value that rounds to zero reads 0.0.
    static MeterText oneDecimal (float v) noexcept;
    // The plain decimal of v truncated to int.
    static MeterText integer (float v) noexcept;

    juce::String toString() const { return juce::String (juce::CharPointer_UTF8 (chars), (size_t) length); }
    bool operator== (const MeterText& o) const noexcept;
    bool operator!= (const MeterText& o) const noexcept { return ! (*this == o); }
};
bool operator== (const MeterText& a, const juce::String& b);
std::ostream& operator<< (std::ostream& os, const MeterText& t);

struct MeterReadout
{
    MeterText text;
    MeterInk ink;
};

// One decimal above floor, else "--". Floor -99 for the loudness maxima, -999 for PLR and PSR.
juce::String formatLevelText (float value, float floor);

// Channel readouts under the main bars; kOffset shifts PK and RMS onto the K scale (not DYN).
MeterReadout channelPeakReadout (float peakHoldDb, float kOffset);
MeterReadout channelRmsReadout (float displayRmsDb, float kOffset);
// "--" while the current window holds no signal (windowRmsDb at -inf: the source stopped or fell
// silent), and while the held peak or the smoothed RMS reads -inf.
MeterReadout channelDynamicsReadout (float peakHoldDb, float displayRmsDb, float windowRmsDb);

// Mid and side readouts: "-" at or below -59.5.
MeterReadout midSidePeakReadout (float peakDb, float kOffset);
MeterReadout midSideRmsReadout (float rmsDb, float kOffset);

// Loudness panel.
MeterReadout truePeakReadout (float truePeakDb);           // warning above -1 dBTP
// "--" while the loudness meter has no range (its negative marker: too few gated short-term values).
MeterReadout loudnessRangeReadout (float loudnessRangeLu);
MeterReadout plrReadout (float truePeakDb, float integratedLufs);
MeterReadout psrReadout (float truePeakDb, float shortTermLufs);
MeterReadout maxLoudnessReadout (float maxLufs);                  // "Mx" / "Sx"
MeterReadout loudnessRowReadout (float lufs, float targetLufs);   // warning when over target

// The panel's readouts under the separator by row (TP/LRA, PLR/PSR, Mx/Sx) and side.
struct LoudnessPanelReadouts
{
    MeterReadout cells[3][2];
};
LoudnessPanelReadouts loudnessPanelReadouts (float truePeakDb, float loudnessRangeLu, float integratedLufs,
                                             float shortTermLufs, float maxMomentaryLufs, float maxShortTermLufs);
