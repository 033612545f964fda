#pragma once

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

struct MeterReadout
{
    juce::String text;
    MeterInk ink;
};

// One decimal above floor, else "--". Floor -99 for the loudness maxima, -999 for PLR and PSR.
juce::String formatLevelText (float value, float floor);

// Channel readouts under the main bars; kOffset shifts PK and RMS onto the K scale (not DYN).
MeterReadout channelPeakReadout (float peakHoldDb, float kOffset);
MeterReadout channelRmsReadout (float displayRmsDb, float kOffset);
MeterReadout channelDynamicsReadout (float peakHoldDb, float displayRmsDb);

// Mid and side readouts: "-" at or below -59.5.
MeterReadout midSidePeakReadout (float peakDb, float kOffset);
MeterReadout midSideRmsReadout (float rmsDb, float kOffset);

// Loudness panel.
MeterReadout truePeakReadout (float truePeakDb);           // warning above -1 dBTP
MeterReadout loudnessRangeReadout (float loudnessRangeLu); // always a number
MeterReadout plrReadout (float truePeakDb, float integratedLufs);
MeterReadout psrReadout (float truePeakDb, float shortTermLufs);
MeterReadout maxLoudnessReadout (float maxLufs);                  // "Mx" / "Sx"
MeterReadout loudnessRowReadout (float lufs, float targetLufs);   // warning when over target
