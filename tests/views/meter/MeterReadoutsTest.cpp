/*
 * Checks the meter's readout formatters against a table of input levels with the text and ink each
 * one must produce, then checks the fixed-buffer `MeterText` type and the mapping from inks to
 * theme colours. Each table case carries a lambda that builds its readout, and the parameterised
 * test compares the readout's text and its ink. The theme test applies a palette to the shared
 * `CurrentTheme` state and resets it at the end, so the palette does not carry over into later
 * tests.
 */
#include <gtest/gtest.h>

#include <functional>

#include "views/style/CurrentTheme.h"
#include "views/meter/MeterMeasurement.h"
#include "engine/dsp/LoudnessMeter.h"
#include "views/meter/MeterReadouts.h"

// One row of the readout table: a test name, a builder for the readout, and the text and ink that
// readout must have.
struct ReadoutCase
{
    const char* name;
    // A builder rather than a built readout, so each formatter runs inside its own test body and a
    // failure is reported against that case.
    std::function<MeterReadout()> make;
    const char* text;
    MeterInk ink;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
inline std::ostream& operator<< (std::ostream& os, const ReadoutCase& c)
{
    return os << c.name;
}

class MeterReadoutTable : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P (MeterReadoutTable, TextAndColour)
{
    const auto& c = GetParam();
    const auto r = c.make();
    EXPECT_EQ (r.text, juce::String (c.text));
    // Both inks are cast to int so that `EXPECT_EQ` can print the two values when they differ.
    EXPECT_EQ ((int) r.ink, (int) c.ink);
}

// Worked edges in this table: a peak of -59.5 reads "-inf" but -59.4 reads as a number. A K-scale
// offset of 20 is added to a level, so -59.4 shows as -39.4, yet "-inf" is decided before the
// offset is added. Dynamics is peak minus RMS, so -3 - (-15.5) = 12.5, clamped at 0.0. It reads
// "--" when the third argument is at -60, even with RMS at -40. PLR is -1 - (-14) = 13.0 and PSR
// is -2 - (-10) = 8.0. A row turns Warning only when strictly louder than its target, and a target
// of 1.0 never triggers it.
INSTANTIATE_TEST_SUITE_P (
    Readouts, MeterReadoutTable,
    ::testing::Values (
        ReadoutCase { "PeakMinusInfAtFloorEdge", [] { return channelPeakReadout (-59.5f, 0.0f); }, "-inf", MeterInk::Text },
        ReadoutCase { "PeakJustAboveEdge", [] { return channelPeakReadout (-59.4f, 0.0f); }, "-59.4", MeterInk::Text },
        ReadoutCase { "PeakOnKScale", [] { return channelPeakReadout (-59.4f, 20.0f); }, "-39.4", MeterInk::Text },
        ReadoutCase { "PeakMinusInfIgnoresKScale", [] { return channelPeakReadout (-60.0f, 20.0f); }, "-inf", MeterInk::Text },
        ReadoutCase { "PeakAboveFullScale", [] { return channelPeakReadout (1.58f, 0.0f); }, "1.6", MeterInk::Text },
        ReadoutCase { "RmsIsDim", [] { return channelRmsReadout (-18.04f, 0.0f); }, "-18.0", MeterInk::Dim },
        ReadoutCase { "RmsMinusInf", [] { return channelRmsReadout (-59.5f, 14.0f); }, "-inf", MeterInk::Dim },
        ReadoutCase { "DynIsACrest", [] { return channelDynamicsReadout (-3.0f, -15.5f, -15.0f); }, "12.5", MeterInk::Accent2 },
        ReadoutCase { "DynNeverNegative", [] { return channelDynamicsReadout (-20.0f, -10.0f, -10.0f); }, "0.0", MeterInk::Accent2 },
        ReadoutCase { "DynIgnoresKScale", [] { return channelDynamicsReadout (-50.0f, -50.0f, -50.0f); }, "0.0", MeterInk::Accent2 },
        ReadoutCase { "DynDashOnceRmsIsMinusInf", [] { return channelDynamicsReadout (-29.0f, -60.0f, -60.0f); }, "--", MeterInk::Accent2 },
        ReadoutCase { "DynDashOncePeakIsMinusInf", [] { return channelDynamicsReadout (-59.5f, -40.0f, -40.0f); }, "--", MeterInk::Accent2 },
        ReadoutCase { "DynNoDataOnceTheWindowIsSilent", [] { return channelDynamicsReadout (-3.0f, -40.0f, -60.0f); }, "--", MeterInk::Accent2 },
        ReadoutCase { "MidSidePeakDash", [] { return midSidePeakReadout (-59.5f, 0.0f); }, "-", MeterInk::Accent2 },
        ReadoutCase { "MidSidePeak", [] { return midSidePeakReadout (-6.0f, 12.0f); }, "6.0", MeterInk::Accent2 },
        ReadoutCase { "MidSideRmsDash", [] { return midSideRmsReadout (-60.0f, 0.0f); }, "-", MeterInk::Accent2Soft },
        ReadoutCase { "MidSideRms", [] { return midSideRmsReadout (-21.26f, 0.0f); }, "-21.3", MeterInk::Accent2Soft },
        ReadoutCase { "TruePeakAtThreshold", [] { return truePeakReadout (-1.0f); }, "-1.0 dBTP", MeterInk::Text },
        ReadoutCase { "TruePeakOverThreshold", [] { return truePeakReadout (-0.9f); }, "-0.9 dBTP", MeterInk::Warning },
        ReadoutCase { "TruePeakNone", [] { return truePeakReadout (-100.0f); }, "--", MeterInk::Text },
        ReadoutCase { "LraNoDataBeforeTheFirstRange", [] { return loudnessRangeReadout (LoudnessMeter::noLoudnessRange); }, "--", MeterInk::Accent },
        ReadoutCase { "LraZeroOnceMeasured", [] { return loudnessRangeReadout (0.0f); }, "0.0 LU", MeterInk::Accent },
        ReadoutCase { "Lra", [] { return loudnessRangeReadout (6.84f); }, "6.8 LU", MeterInk::Accent },
        ReadoutCase { "Plr", [] { return plrReadout (-1.0f, -14.0f); }, "13.0", MeterInk::Accent2 },
        ReadoutCase { "PlrNoIntegrated", [] { return plrReadout (-1.0f, -100.0f); }, "--", MeterInk::Accent2 },
        ReadoutCase { "PlrNoTruePeak", [] { return plrReadout (-100.0f, -14.0f); }, "--", MeterInk::Accent2 },
        ReadoutCase { "Psr", [] { return psrReadout (-2.0f, -10.0f); }, "8.0", MeterInk::Accent2 },
        ReadoutCase { "PsrNoShortTerm", [] { return psrReadout (-2.0f, -100.0f); }, "--", MeterInk::Accent2 },
        ReadoutCase { "MaxNone", [] { return maxLoudnessReadout (-100.0f); }, "--", MeterInk::Dim },
        ReadoutCase { "MaxAtFloorEdge", [] { return maxLoudnessReadout (-99.0f); }, "--", MeterInk::Dim },
        ReadoutCase { "MaxValue", [] { return maxLoudnessReadout (-98.9f); }, "-98.9", MeterInk::Dim },
        ReadoutCase { "RowNone", [] { return loudnessRowReadout (-100.0f, -23.0f); }, "--", MeterInk::Text },
        ReadoutCase { "RowQuietStillANumber", [] { return loudnessRowReadout (-40.0f, -23.0f); }, "-40.0", MeterInk::Text },
        ReadoutCase { "RowOverTarget", [] { return loudnessRowReadout (-22.9f, -23.0f); }, "-22.9", MeterInk::Warning },
        ReadoutCase { "RowAtTarget", [] { return loudnessRowReadout (-23.0f, -23.0f); }, "-23.0", MeterInk::Text },
        ReadoutCase { "RowNoTarget", [] { return loudnessRowReadout (-3.0f, 1.0f); }, "-3.0", MeterInk::Text }),
    [] (const auto& info) { return std::string (info.param.name); });

// The second argument is a floor: -1000 under a floor of -999 reads "--", while -998.9 above it
// prints its digits.
TEST (MeterReadouts, FormatLevelTextFloors)
{
    EXPECT_EQ (formatLevelText (-1000.0f, -999.0f), "--");
    EXPECT_EQ (formatLevelText (-998.9f, -999.0f), "-998.9");
    EXPECT_EQ (formatLevelText (12.34f, -99.0f), "12.3");
}

// Readouts are formatted into fixed buffers: the same digits as the framework's one-decimal strings,
// except that a value rounding to zero has no sign.
TEST (MeterReadouts, FixedBufferTextMatchesTheFrameworksFormatting)
{
    // Covers half-way roundings such as 0.05, -6.25 and -98.95, and large values, all of which
    // must match `juce::String (double, 1)` digit for digit.
    for (float v : { 0.0f, 0.05f, -0.05f, 0.25f, -6.25f, 0.75f, 12.34f, -98.95f, 1.58f, -59.45f, 999.96f, 123456.7f })
    {
        SCOPED_TRACE (v);
        EXPECT_EQ (MeterText::oneDecimal (v), juce::String ((double) v, 1));
    }
    // Negative values that round to zero, including -0.0f, must print "0.0" with no minus sign,
    // unlike the framework's string.
    for (float v : { -0.04f, -0.0035f, -1e-9f, -0.0f })
    {
        SCOPED_TRACE (v);
        EXPECT_EQ (MeterText::oneDecimal (v), juce::String ("0.0"));
    }
    // `integer` must agree with a C++ int cast, which truncates toward zero, so -9.5 gives "-9".
    for (float v : { -14.0f, -23.0f, -9.5f, 0.0f })
        EXPECT_EQ (MeterText::integer (v), juce::String ((int) v));
    // `append` returns the text, so the calls chain. Its length is 9: four characters for "-0.6"
    // and five for " dBTP".
    auto t = MeterText::oneDecimal (-0.6f).append (" dBTP");
    EXPECT_EQ (t, juce::String ("-0.6 dBTP"));
    EXPECT_EQ (t.length, 9);
    // Forty characters appended to an empty text must stop at `capacity - 1`, so an overlong text
    // is cut rather than written past the buffer.
    MeterText full;
    for (int i = 0; i < 10; ++i)
        full.append ("abcd");
    EXPECT_EQ (full.length, MeterText::capacity - 1) << "a long text is cut, never overruns";
}

TEST (MeterReadouts, InksFollowTheLiveTheme)
{
    // Applies palette 2 so that each theme-following ink can be compared with the colour that is
    // live now.
    CurrentTheme::apply (getThemePalette (2));
    EXPECT_EQ (meterInkColour (MeterInk::Text), CurrentTheme::text);
    EXPECT_EQ (meterInkColour (MeterInk::Dim), CurrentTheme::dim);
    EXPECT_EQ (meterInkColour (MeterInk::Accent), CurrentTheme::accent);
    EXPECT_EQ (meterInkColour (MeterInk::Accent2), CurrentTheme::accent2);
    // The soft ink is `accent2` at alpha 166 out of 255.
    EXPECT_EQ (meterInkColour (MeterInk::Accent2Soft), CurrentTheme::accent2.withAlpha ((juce::uint8) 166));
    // Warning is a fixed colour that does not depend on the theme.
    EXPECT_EQ (meterInkColour (MeterInk::Warning), juce::Colour (0xffe4595b));
    // Restores the shared theme so later tests do not run under palette 2.
    CurrentTheme::reset();
}
