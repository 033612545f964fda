// Frequency and level mapping of the spectrum plot, including degenerate plots.
#include <cmath>

#include <gtest/gtest.h>

#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumPlotMapping.h"

namespace
{
TEST (SpectrumPlotMapping, MapsLogFrequencyAndDbOntoThePlot)
{
    // The mapping spans x 42 to 542 and y 26 to 276. The level checks put +6 dB at the top and -84
    // dB at the bottom, so -39 dB, 45 of the 90 dB down, lands 125 px below 26, at 151. The
    // geometric middle sqrt(20 × 20000) ≈ 632.46 Hz falls halfway across, at 292.
    const SpectrumPlotMapping m { 42.0f, 26.0f, 500.0f, 250.0f, 20.0f, 20000.0f, -84.0f };
    EXPECT_FLOAT_EQ (m.frequencyToX (20.0f), 42.0f);
    EXPECT_FLOAT_EQ (m.frequencyToX (20000.0f), 542.0f);
    EXPECT_NEAR (m.frequencyToX (632.4555f), 292.0f, 1.0e-3f); // geometric middle
    // Frequencies outside 20 Hz to 20 kHz, and levels below the bottom, are held at the plot's
    // edge instead of leaving it.
    EXPECT_FLOAT_EQ (m.frequencyToX (5.0f), 42.0f);
    EXPECT_FLOAT_EQ (m.frequencyToX (48000.0f), 542.0f);
    EXPECT_FLOAT_EQ (m.dbToY (6.0f), 26.0f);
    EXPECT_FLOAT_EQ (m.dbToY (-84.0f), 276.0f);
    EXPECT_FLOAT_EQ (m.dbToY (-39.0f), 151.0f);
    EXPECT_FLOAT_EQ (m.dbToY (-200.0f), 276.0f);

    // xToFrequency must undo frequencyToX; checking the ratio keeps the tolerance relative across
    // all three decades.
    for (float f : { 20.0f, 55.0f, 440.0f, 1000.0f, 9000.0f, 20000.0f })
        EXPECT_NEAR (m.xToFrequency (m.frequencyToX (f)) / f, 1.0f, 1.0e-4f) << f;
}

// name only labels each instantiated test, through the lambda at the end of the suite.
struct DegenerateCase
{
    const char* name;
    SpectrumPlotMapping mapping;
};

class SpectrumDegeneratePlotTest : public ::testing::TestWithParam<DegenerateCase>
{
};

// No division by zero: every mapping stays finite and inside the plot.
TEST_P (SpectrumDegeneratePlotTest, EveryMappingStaysFiniteAndInside)
{
    const auto& m = GetParam().mapping;
    for (float f : { 0.0f, 10.0f, 20.0f, 1000.0f, 20000.0f, 1.0e6f })
    {
        const float x = m.frequencyToX (f);
        ASSERT_TRUE (std::isfinite (x)) << f;
        EXPECT_GE (x, m.x0);
        EXPECT_LE (x, m.x0 + m.width);
    }
    for (float x : { -10.0f, m.x0, m.x0 + 0.5f, 1000.0f })
    {
        const float f = m.xToFrequency (x);
        ASSERT_TRUE (std::isfinite (f)) << x;
        // min and max compare against whichever frequency end is lower, so this also works when
        // fMin equals fMax.
        EXPECT_GE (f, std::min (m.fMin, m.fMax));
        EXPECT_LE (f, std::max (m.fMin, m.fMax));
    }
    for (float db : { 20.0f, 6.0f, 0.0f, -84.0f, -500.0f })
    {
        const float y = m.dbToY (db);
        ASSERT_TRUE (std::isfinite (y)) << db;
        EXPECT_GE (y, m.y0);
        EXPECT_LE (y, m.y0 + m.height);
    }

    // Zero width still gets one column, so the column builders run on every degenerate plot. The
    // 256 flat -20 dB bins, 93.75 Hz apart with a tilt of 2, give them something to place.
    std::vector<float> binDb (256, -20.0f), columns ((size_t) std::max (1, (int) m.width)), scratch;
    buildSpectrumColumns (binDb, 93.75, 2.0f, m, columns);
    smoothColumns (columns, columnValidLimit, 3, scratch);
    for (float c : columns)
        ASSERT_TRUE (std::isfinite (c));
}

// Each case collapses one dimension: no width, a single pixel, no height, a zero frequency span,
// or the bottom level raised to the +6 dB top.
INSTANTIATE_TEST_SUITE_P (
    Plots, SpectrumDegeneratePlotTest,
    ::testing::Values (DegenerateCase { "ZeroWidth", { 42.0f, 26.0f, 0.0f, 100.0f, 20.0f, 20000.0f, -84.0f } },
                       DegenerateCase { "OnePixel", { 42.0f, 26.0f, 1.0f, 1.0f, 20.0f, 20000.0f, -84.0f } },
                       DegenerateCase { "ZeroHeight", { 42.0f, 26.0f, 300.0f, 0.0f, 20.0f, 20000.0f, -84.0f } },
                       DegenerateCase { "EqualFrequencies", { 42.0f, 26.0f, 300.0f, 100.0f, 1000.0f, 1000.0f, -84.0f } },
                       DegenerateCase { "BottomAtTop", { 42.0f, 26.0f, 300.0f, 100.0f, 20.0f, 20000.0f, 6.0f } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (SpectrumColumns, KeepTheHighestTiltedLevelPerColumn)
{
    // Bins every 100 Hz, plot of 10 columns from 100 Hz to 1 kHz (0.33 octave per column).
    const SpectrumPlotMapping m { 0.0f, 0.0f, 10.0f, 100.0f, 100.0f, 1000.0f, -84.0f };
    std::vector<float> binDb (20, -60.0f), columns (10);
    binDb[5] = -10.0f; // 500 Hz
    buildSpectrumColumns (binDb, 100.0, 3.0f, m, columns);
    // c = floor(10 × log10 5) = floor(6.99) = 6, the tenth-decade column that holds 500 Hz. The
    // expected level is -10 dB tilted by 3 dB per octave about 1 kHz; one octave down gives -13
    // dB.
    const int c = (int) (10.0f * std::log (5.0f) / std::log (10.0f));
    EXPECT_NEAR (columns[(size_t) c], -10.0f + 3.0f * std::log2 (0.5f), 1.0e-4f);
    EXPECT_EQ (columns[1], columnEmpty) << "no bin between 126 and 158 Hz";
}

TEST (SpectrumColumns, SmoothingKeepsAFlatLineAndSkipsEmptyColumns)
{
    // The empty column must stay empty and must not pull its neighbours off -30 dB.
    std::vector<float> a { -30.0f, -30.0f, columnEmpty, -30.0f, -30.0f, -30.0f }, scratch;
    smoothColumns (a, columnValidLimit, 3, scratch);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_FLOAT_EQ (a[i], i == 2 ? columnEmpty : -30.0f) << i;
}

TEST (SpectrumAnalysisMaths, GlidesSnapWithinTheirEpsilon)
{
    float v = 2.0f;
    int steps = 0;
    // The 1000-step cap ends the loop if the glide never snaps. The test then demands an exact
    // zero in under 50 steps, with no subnormal value on the way.
    while (v != 0.0f && steps < 1000)
    {
        v = glideTowards (v, 0.0f, 0.25f, 1.0e-4f);
        ++steps;
        ASSERT_TRUE (std::fpclassify (v) != FP_SUBNORMAL);
    }
    EXPECT_EQ (v, 0.0f);
    EXPECT_LT (steps, 50);

    // The log glide from 20 kHz down to 250 Hz must also land exactly on its target, in under 100
    // steps.
    float f = 20000.0f;
    for (steps = 0; f != 250.0f && steps < 1000; ++steps)
        f = glideLogTowards (f, 250.0f, 0.22f, 1.0e-6f);
    EXPECT_EQ (f, 250.0f);
    EXPECT_LT (steps, 100);
}

TEST (SpectrumAnalysisMaths, LevelsFloorAtMinus120)
{
    EXPECT_FLOAT_EQ (magnitudeToDb (1.0f), 0.0f);
    EXPECT_NEAR (magnitudeToDb (0.5f), -6.0206f, 1.0e-4f);
    // 1e-7 is -140 dB, below the -120 floor. Zero, negative and NaN magnitudes also read the floor
    // instead of -inf or NaN.
    EXPECT_FLOAT_EQ (magnitudeToDb (1.0e-7f), -120.0f);
    EXPECT_FLOAT_EQ (magnitudeToDb (0.0f), -120.0f);
    EXPECT_FLOAT_EQ (magnitudeToDb (-1.0f), -120.0f);
    EXPECT_FLOAT_EQ (magnitudeToDb (std::nanf ("")), -120.0f);
}
} // namespace
