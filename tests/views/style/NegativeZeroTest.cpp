// A value that rounds to zero prints without a sign, through every formatter that prints a reading.
#include <functional>

#include <gtest/gtest.h>

#include "views/goniometer/GoniometerGeometry.h"
#include "views/meter/MeterReadouts.h"
#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/style/Legibility.h"

namespace
{
struct Formatter
{
    const char* name;
    std::function<juce::String (float)> print; // the reading for a value just below zero
    const char* expected;
    float scale = 1.0f; // two-decimal texts take the values a tenth as large: -0.004 still prints zero
};

std::ostream& operator<< (std::ostream& os, const Formatter& f) { return os << f.name; }

juce::String text (const MeterReadout& r) { return r.text.toString(); }

const Formatter formatters[] = {
    { "Peak", [] (float v) { return text (channelPeakReadout (v, 0.0f)); }, "0.0" },
    { "Rms", [] (float v) { return text (channelRmsReadout (v, 0.0f)); }, "0.0" },
    { "Dyn", [] (float v) { return text (channelDynamicsReadout (-10.0f + v, -10.0f, -10.0f)); }, "0.0" },
    { "MidSidePeak", [] (float v) { return text (midSidePeakReadout (v, 0.0f)); }, "0.0" },
    { "MidSideRms", [] (float v) { return text (midSideRmsReadout (v, 0.0f)); }, "0.0" },
    { "TruePeak", [] (float v) { return text (truePeakReadout (v)); }, "0.0 dBTP" },
    { "LoudnessRange", [] (float v) { return text (loudnessRangeReadout (v)); }, "0.0 LU" },
    { "Plr", [] (float v) { return text (plrReadout (-14.0f + v, -14.0f)); }, "0.0" },
    { "Psr", [] (float v) { return text (psrReadout (-8.0f + v, -8.0f)); }, "0.0" },
    { "MaxLoudness", [] (float v) { return text (maxLoudnessReadout (v)); }, "0.0" },
    { "LoudnessRow", [] (float v) { return text (loudnessRowReadout (v, -23.0f)); }, "0.0" },
    { "LevelText", [] (float v) { return formatLevelText (v, -99.0f); }, "0.0" },
    { "Correlation", [] (float v) { return correlationText (v); }, "+0.00", 0.1f },
    { "Hover", [] (float v) { return hoverText (1000.0f, v).upToFirstOccurrenceOf (" dB", true, false); },
      "1000 Hz    0.0 dB" },
    { "SliderValueOneDecimal", [] (float v) { return withoutNegativeZero (juce::String (v, 1)); }, "0.0" },
    { "SliderValueTwoDecimals", [] (float v) { return withoutNegativeZero (juce::String (v, 2) + " dB"); }, "0.00 dB", 0.1f },
    { "FixedText", [] (float v) { return fixedText (v, 2); }, "0.00", 0.1f },
};

class NegativeZero : public ::testing::TestWithParam<std::tuple<Formatter, float>>
{
};

TEST_P (NegativeZero, PrintsNoSign)
{
    const auto& [f, v] = GetParam();
    EXPECT_EQ (f.print (v * f.scale), juce::String (f.expected));
}

INSTANTIATE_TEST_SUITE_P (Readouts, NegativeZero,
                          ::testing::Combine (::testing::ValuesIn (formatters),
                                              ::testing::Values (-0.04f, -0.0035f, -1e-9f, -0.0f)),
                          [] (const auto& info)
                          {
                              const float v = std::get<1> (info.param);
                              const char* value = v == -0.04f ? "Minus0_04" : v == -0.0035f ? "Minus0_0035"
                                                  : v == -1e-9f ? "Minus1e9" : "MinusZero";
                              return std::string (std::get<0> (info.param).name) + "_" + value;
                          });

// Real negative values keep their sign; texts that are not numbers are left alone.
TEST (NegativeZeroText, OnlyAZeroLosesItsSign)
{
    EXPECT_EQ (withoutNegativeZero ("-0.05"), "-0.05");
    EXPECT_EQ (withoutNegativeZero ("-10.0"), "-10.0");
    EXPECT_EQ (withoutNegativeZero ("-0"), "0");
    EXPECT_EQ (withoutNegativeZero ("-inf"), "-inf");
    EXPECT_EQ (withoutNegativeZero ("-"), "-");
    EXPECT_EQ (withoutNegativeZero ("--"), "--");
    EXPECT_EQ (withoutNegativeZero ("-0.00 dB"), "0.00 dB");
    EXPECT_EQ (text (channelPeakReadout (-0.05f, 0.0f)), "-0.1") << "-0.05 rounds away from zero";
    EXPECT_EQ (correlationText (-0.006f), "-0.01");
}
} // namespace
