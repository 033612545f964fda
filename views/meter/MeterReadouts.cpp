/*
 * Turns the meter's displayed levels into readout texts and ink roles without allocating: numbers
 * go into MeterText's fixed 24-char buffer through std::to_chars, and each readout function picks
 * either a number (often with a unit) or a dash mark, plus a MeterInk. The inks become colours
 * only through meterInkColour, which reads the CurrentTheme colours as they are at the time of the
 * call. Thresholds live in the anonymous namespace, or come from the loudness headers.
 */
#include "views/meter/MeterReadouts.h"

#include <charconv>
#include <cstring>

#include "engine/dsp/LoudnessMeter.h"
#include "views/style/CurrentTheme.h"
#include "views/style/Legibility.h"
#include "views/meter/LoudnessTargets.h"
#include "views/meter/MeterMeasurement.h"

namespace
{
// Levels at or below this print a mark instead of a number: -60 dB reads "-inf" under a channel
// bar and "-" for mid or side.
constexpr float minusInfBelowDb = -59.5f; // at or below: no meaningful level
constexpr float truePeakWarningDb = -1.0f;

MeterText oneDecimal (float v) { return MeterText::oneDecimal (v); }

MeterText levelOrMark (float db, float kOffset, const char* mark)
{
    // The test uses the raw level before kOffset is added, so a K-scale shift never turns silence
    // into a number: db -70 with kOffset 20 still gives the mark, while db -12 with kOffset 20
    // gives "8.0".
    return db <= minusInfBelowDb ? MeterText (mark) : oneDecimal (db + kOffset);
}

MeterText levelText (float value, float floor)
{
    // Strictly above: a value equal to floor also reads "--".
    return value > floor ? oneDecimal (value) : MeterText ("--");
}
} // namespace

MeterText& MeterText::append (const char* s) noexcept
{
    // Stops at capacity - 1 (23) characters so the terminator always fits; a longer literal is cut
    // short without any error.
    while (*s != 0 && length < capacity - 1)
        chars[length++] = *s++;
    chars[length] = 0;
    return *this;
}

// to_chars: the C locale's digits and point whatever locale a host sets, rounded as printf rounds.
MeterText MeterText::oneDecimal (float v) noexcept
{
    MeterText t;
    // Writes at most 23 characters. If the fixed form does not fit (a very large float), to_chars
    // reports an error and the text is left empty.
    const auto r = std::to_chars (t.chars, t.chars + capacity - 1, (double) v, std::chars_format::fixed, 1);
    t.length = r.ec == std::errc() ? (int) (r.ptr - t.chars) : 0;
    t.chars[t.length] = 0;
    // The terminator is set first, so dropNegativeZero sees a complete C string. Something like
    // -0.04 comes out of to_chars as "-0.0".
    t.length = dropNegativeZero (t.chars, t.length);
    return t;
}

MeterText MeterText::integer (float v) noexcept
{
    MeterText t;
    // The cast truncates toward zero: 7.9 gives "7" and -7.9 gives "-7".
    const auto r = std::to_chars (t.chars, t.chars + capacity - 1, (int) v);
    t.length = r.ec == std::errc() ? (int) (r.ptr - t.chars) : 0;
    t.chars[t.length] = 0;
    return t;
}

bool MeterText::operator== (const MeterText& o) const noexcept
{
    // Only the first length bytes are compared; whatever lies past the terminator does not affect
    // equality.
    return length == o.length && std::memcmp (chars, o.chars, (size_t) length) == 0;
}

bool operator== (const MeterText& a, const juce::String& b)
{
    return a.toString() == b;
}

std::ostream& operator<< (std::ostream& os, const MeterText& t)
{
    // Quoted, so an empty text still shows up as "".
    return os << '"' << t.chars << '"';
}

juce::Colour meterInkColour (MeterInk ink) noexcept
{
    switch (ink)
    {
        case MeterInk::Dim: return CurrentTheme::dim;
        case MeterInk::Accent: return CurrentTheme::accent;
        case MeterInk::Accent2: return CurrentTheme::accent2;
        // Alpha 166 of 255 is about 65% opacity.
        case MeterInk::Accent2Soft: return CurrentTheme::accent2.withAlpha ((juce::uint8) 166);
        case MeterInk::Warning: return CurrentTheme::warning;
        case MeterInk::Text:
        default: return CurrentTheme::text;
    }
}

juce::String formatLevelText (float value, float floor)
{
    return levelText (value, floor).toString();
}

MeterReadout channelPeakReadout (float peakHoldDb, float kOffset)
{
    return { levelOrMark (peakHoldDb, kOffset, "-inf"), MeterInk::Text };
}

MeterReadout channelRmsReadout (float displayRmsDb, float kOffset)
{
    return { levelOrMark (displayRmsDb, kOffset, "-inf"), MeterInk::Dim };
}

MeterReadout channelDynamicsReadout (float peakHoldDb, float displayRmsDb, float windowRmsDb)
{
    // Peak over RMS means nothing once the signal is gone: the held peak falls far more slowly than the
    // smoothed RMS, so for seconds after a source stops their difference would read as a huge crest.
    if (windowRmsDb <= minusInfBelowDb || peakHoldDb <= minusInfBelowDb || displayRmsDb <= minusInfBelowDb)
        return { "--", MeterInk::Accent2 };
    // windowRmsDb only decides whether a value is shown; the value itself is dynamicsDb of the
    // held peak and the display RMS.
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
    // The warning starts strictly above -1: -0.5 gives "-0.5 dBTP" in Warning ink, while exactly
    // -1.0 stays in Text.
    return { oneDecimal (truePeakDb).append (" dBTP"), truePeakDb > truePeakWarningDb ? MeterInk::Warning : MeterInk::Text };
}

MeterReadout loudnessRangeReadout (float lu)
{
    // A range is never negative; the meter's marker for none is.
    if (! (lu > LoudnessMeter::noLoudnessRange * 0.5f))
        return { "--", MeterInk::Accent };
    // Reached only when lu is above half the marker; the negated comparison also sends NaN to
    // "--".
    return { oneDecimal (lu).append (" LU"), MeterInk::Accent };
}

MeterReadout plrReadout (float truePeakDb, float integratedLufs)
{
    // With a floor of -999, nearly every ratio prints; only a ratio at or below -999, or NaN,
    // reads "--".
    return { levelText (peakToLoudnessRatio (truePeakDb, integratedLufs), -999.0f), MeterInk::Accent2 };
}

MeterReadout psrReadout (float truePeakDb, float shortTermLufs)
{
    return { levelText (peakToShortTermRatio (truePeakDb, shortTermLufs), -999.0f), MeterInk::Accent2 };
}

MeterReadout maxLoudnessReadout (float maxLufs)
{
    // A maximum at or below -99 LUFS, such as -120, reads "--".
    return { levelText (maxLufs, -99.0f), MeterInk::Dim };
}

MeterReadout loudnessRowReadout (float lufs, float targetLufs)
{
    // The ink is chosen by isOverTarget whether the text is a number or "--".
    const auto text = lufs <= loudnessFloorDb ? MeterText ("--") : oneDecimal (lufs);
    return { text, isOverTarget (lufs, targetLufs) ? MeterInk::Warning : MeterInk::Text };
}

LoudnessPanelReadouts loudnessPanelReadouts (float tp, float lra, float integrated, float shortTerm, float maxMomentary,
                                             float maxShortTerm)
{
    // Cells are indexed [row][side] in the order TP/LRA, PLR/PSR, Mx/Sx, left side first. tp feeds
    // three of the six cells.
    return { { { truePeakReadout (tp), loudnessRangeReadout (lra) },
               { plrReadout (tp, integrated), psrReadout (tp, shortTerm) },
               { maxLoudnessReadout (maxMomentary), maxLoudnessReadout (maxShortTerm) } } };
}
