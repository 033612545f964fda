#include "views/meter/MeterReadouts.h"

#include "views/style/CurrentTheme.h"
#include "views/meter/LoudnessTargets.h"
#include "views/meter/MeterMeasurement.h"

namespace
{
constexpr float minusInfBelowDb = -59.5f; // at or below: no meaningful level
constexpr float truePeakWarningDb = -1.0f;

juce::String oneDecimal (float v) { return juce::String ((double) v, 1); }

juce::String levelOrMark (float db, float kOffset, const char* mark)
{
    return db <= minusInfBelowDb ? juce::String (mark) : oneDecimal (db + kOffset);
}
} // namespace

juce::Colour meterInkColour (MeterInk ink) noexcept
{
    switch (ink)
    {
        case MeterInk::Dim: return CurrentTheme::dim;
        case MeterInk::Accent: return CurrentTheme::accent;
        case MeterInk::Accent2: return CurrentTheme::accent2;
        case MeterInk::Accent2Soft: return CurrentTheme::accent2.withAlpha ((juce::uint8) 166);
        case MeterInk::Warning: return CurrentTheme::warning;
        case MeterInk::Text:
        default: return CurrentTheme::text;
    }
}

juce::String formatLevelText (float value, float floor)
{
    return value > floor ? oneDecimal (value) : juce::String ("--");
}

MeterReadout channelPeakReadout (float peakHoldDb, float kOffset)
{
    return { levelOrMark (peakHoldDb, kOffset, "-inf"), MeterInk::Text };
}

MeterReadout channelRmsReadout (float displayRmsDb, float kOffset)
{
    return { levelOrMark (displayRmsDb, kOffset, "-inf"), MeterInk::Dim };
}

MeterReadout channelDynamicsReadout (float peakHoldDb, float displayRmsDb)
{
    return { oneDecimal (dynamicsDb (peakHoldDb, displayRmsDb)), MeterInk::Accent2 };
}

MeterReadout midSidePeakReadout (float peakDb, float kOffset)
{
    return { levelOrMark (peakDb, kOffset, "-"), MeterInk::Accent2 };
}

MeterReadout midSideRmsReadout (float rmsDb, float kOffset)
{
    return { levelOrMark (rmsDb, kOffset, "-"), MeterInk::Accent2Soft };
}

MeterReadout truePeakReadout (float truePeakDb)
{
    if (truePeakDb <= loudnessFloorDb)
        return { "--", MeterInk::Text };
    return { oneDecimal (truePeakDb) + " dBTP", truePeakDb > truePeakWarningDb ? MeterInk::Warning : MeterInk::Text };
}

MeterReadout loudnessRangeReadout (float lu)
{
    return { oneDecimal (lu) + " LU", MeterInk::Accent };
}

MeterReadout plrReadout (float truePeakDb, float integratedLufs)
{
    return { formatLevelText (peakToLoudnessRatio (truePeakDb, integratedLufs), -999.0f), MeterInk::Accent2 };
}

MeterReadout psrReadout (float truePeakDb, float shortTermLufs)
{
    return { formatLevelText (peakToShortTermRatio (truePeakDb, shortTermLufs), -999.0f), MeterInk::Accent2 };
}

MeterReadout maxLoudnessReadout (float maxLufs)
{
    return { formatLevelText (maxLufs, -99.0f), MeterInk::Dim };
}

MeterReadout loudnessRowReadout (float lufs, float targetLufs)
{
    const auto text = lufs <= loudnessFloorDb ? juce::String ("--") : oneDecimal (lufs);
    return { text, isOverTarget (lufs, targetLufs) ? MeterInk::Warning : MeterInk::Text };
}
