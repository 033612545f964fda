/*
 * Tests the pure scope maths against hand-worked numbers: window length from milliseconds, rate
 * and zoom; the choice between a triggered trace and a scrolling image; plot and image geometry;
 * the rising-crossing trigger search; free-scroll column planning with a carried fractional
 * remainder and a wrapping 32-bit counter; fractional row coverage for bars; and the three-band
 * split, channel mix, focus and envelope steps. Each case calls one function with fixed inputs, so
 * a failure points straight at the rule that changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "views/scope/ScopeMaths.h"

using namespace ScopeMaths;

//==============================================================================
struct WindowCase
{
    const char* name;
    double ms, sampleRate, zoom;
    int expected;
};

class ScopeWindowLength : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (ScopeWindowLength, TruncatesAndClamps)
{
    const auto& c = GetParam();
    // The window is ms x rate / 1000 / zoom, truncated, then clamped to 128..520192 samples. For
    // example, 25 ms at 44.1 kHz with zoom 3 gives 367.5, which truncates to 367, and 2.7 ms at 48
    // kHz gives 129.6, which becomes 129 (just above the lower clamp). A zero rate gives 0, which
    // clamps up to 128.
    EXPECT_EQ (windowSamples (c.ms, c.sampleRate, c.zoom), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Table, ScopeWindowLength,
                          ::testing::Values (WindowCase { "ShortestClampsUp", 10.0, 48000.0, 4.0, 128 },
                                             WindowCase { "LongestClampsDown", 5000.0, 48000.0, 0.25, 520192 },
                                             WindowCase { "DefaultScrolls", 3000.0, 48000.0, 1.0, 144000 },
                                             WindowCase { "ExactlyTwicePixels", 25.0, 48000.0, 1.0, 1200 },
                                             WindowCase { "Truncates", 25.0, 44100.0, 3.0, 367 },
                                             WindowCase { "TruncatesFraction", 10.01, 44100.0, 1.0, 441 },
                                             WindowCase { "ZoomDivides", 100.0, 96000.0, 2.0, 4800 },
                                             WindowCase { "JustBelowClamp", 2.7, 48000.0, 1.0, 129 },
                                             WindowCase { "ZeroRateIsShortest", 3000.0, 0.0, 1.0, 128 }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct ModeCase
{
    const char* name;
    bool freeRun;
    int n, width;
    bool expected;
};

class ScopeModeChoice : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P (ScopeModeChoice, ScrollsWhenMoreThanTwoSamplesPerPixel)
{
    const auto& c = GetParam();
    // The image is used in free-run, or when the window holds more than two samples per pixel. At
    // 600 px, 1200 samples stays triggered but 1201 scrolls, and a zero width is treated as one
    // pixel, so 128 samples already scroll.
    EXPECT_EQ (usesImage (c.freeRun, c.n, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Table, ScopeModeChoice,
                          ::testing::Values (ModeCase { "Width600At1200Triggers", false, 1200, 600, false },
                                             ModeCase { "Width600At1201Scrolls", false, 1201, 600, true },
                                             ModeCase { "FreeRunAlwaysScrolls", true, 128, 600, true },
                                             ModeCase { "ZeroWidthCountsAsOne", false, 128, 0, true },
                                             ModeCase { "WideShortTriggers", false, 4800, 2400, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (ScopeGeometry, PlotAreaAndPeakStrip)
{
    // The plot loses 16 px of width and 34 px of height, never going below zero: 542 gives 526 and
    // 253 gives 219.
    EXPECT_EQ (plotWidth (542), 526);
    EXPECT_EQ (plotHeight (253), 219);
    EXPECT_EQ (plotWidth (10), 0);
    EXPECT_EQ (plotHeight (30), 0);

    EXPECT_EQ (imageHeight (219, false), 219);
    // With the peak strip, the image gives up a share of the plot height rounded half to even:
    // 52.56 rows of 219 round to 53, and 6 of 25 leave 19.
    EXPECT_EQ (imageHeight (219, true), 219 - 53); // 52.56 -> 53
    EXPECT_EQ (imageHeight (25, true), 19);
    EXPECT_EQ (imageHeight (0, true), 0);
    EXPECT_EQ (roundHalfEven (2.5), 2);
    EXPECT_EQ (roundHalfEven (3.5), 4);
}

//==============================================================================
TEST (ScopeTriggerSearch, RisingCrossingFromZeroCounts)
{
    const std::vector<float> x { -0.2f, 0.0f, 0.3f, 0.5f };
    // A sample of exactly zero counts as not yet positive, so the crossing is the index of the
    // first positive sample after it.
    EXPECT_EQ (findRisingCrossing (x.data(), (int) x.size()), 2);
}

TEST (ScopeTriggerSearch, FirstCrossingWins)
{
    const std::vector<float> x { 0.4f, -0.1f, 0.2f, -0.3f, 0.6f };
    // Index 0 cannot be a crossing even though it is positive, because nothing comes before it;
    // the first real rise is from -0.1 to 0.2.
    EXPECT_EQ (findRisingCrossing (x.data(), (int) x.size()), 2);
}

TEST (ScopeTriggerSearch, NoCrossingStartsAtOldest)
{
    const std::vector<float> silence (2048, 0.0f);
    // With no rising crossing, the result is 0, the oldest sample, for silence and for a falling
    // signal alike.
    EXPECT_EQ (findRisingCrossing (silence.data(), 2048), 0);

    const std::vector<float> falling { 0.5f, 0.2f, 0.0f, -0.4f };
    EXPECT_EQ (findRisingCrossing (falling.data(), (int) falling.size()), 0);
}

TEST (ScopeTriggerSearch, LooksOnlyInsideTheSearchRange)
{
    std::vector<float> x (4096, -1.0f);
    x[2048] = 1.0f; // first crossing at index 2048: outside the oldest 2048 samples
    // The count limits the search, so a crossing one past the range is ignored even though the
    // buffer holds it.
    EXPECT_EQ (findRisingCrossing (x.data(), 2048), 0);
    x[2047] = 1.0f;
    EXPECT_EQ (findRisingCrossing (x.data(), 2048), 2047);
}

//==============================================================================
TEST (ScopeColumns, SamplesPerColumn)
{
    EXPECT_DOUBLE_EQ (samplesPerColumn (144000, 526), 144000.0 / 526.0);
    // The result never drops below one sample per column, so a short window cannot spread one
    // sample over several columns.
    EXPECT_DOUBLE_EQ (samplesPerColumn (128, 526), 1.0); // at least one sample per column
    EXPECT_EQ (samplesAnalysedPerColumn (2.5), 3);       // halves away from zero
    EXPECT_EQ (samplesAnalysedPerColumn (2.4999), 2);
    EXPECT_EQ (samplesAnalysedPerColumn (1.0), 1);
}

struct PlanCase
{
    const char* name;
    double pending;
    uint32_t delta;
    double f;
    int width;
    int columns;
    double pendingAfter;
    bool dropped;
};

class ScopeColumnPlan : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P (ScopeColumnPlan, ConsumesWholeColumnsKeepsRemainder)
{
    const auto& c = GetParam();
    // The total due is pending plus delta. It is split into whole columns of f samples, and the
    // remainder is carried. With f = 273.76, 800 samples give 2 columns and 252.48 pending. If
    // more columns than the width are due, only the width is drawn and the remainder is dropped
    // (5000 / 2 gives 100 columns, 0 pending), but 201.5 / 2 = 100.75 still keeps 1.5. A delta
    // above the 524288 capacity draws nothing, zeroes pending and reports dropped.
    const auto plan = planColumns (c.pending, c.delta, 524288, c.f, c.width);
    EXPECT_EQ (plan.columns, c.columns);
    EXPECT_NEAR (plan.pending, c.pendingAfter, 1e-9);
    EXPECT_EQ (plan.dropped, c.dropped);
}

INSTANTIATE_TEST_SUITE_P (
    Table, ScopeColumnPlan,
    ::testing::Values (PlanCase { "FractionalColumns", 0.0, 800, 2.5, 500, 320, 0.0, false },
                       PlanCase { "RemainderCarries", 1.0, 800, 3.0, 500, 267, 0.0, false },
                       PlanCase { "RemainderKept", 0.0, 800, 273.76, 526, 2, 800.0 - 2 * 273.76, false },
                       PlanCase { "NotYetAColumn", 0.0, 100, 273.76, 526, 0, 100.0, false },
                       PlanCase { "MoreThanWidthForgetsBacklog", 0.0, 5000, 2.0, 100, 100, 0.0, false },
                       PlanCase { "ExactlyWidthKeepsNothing", 0.0, 200, 2.0, 100, 100, 0.0, false },
                       PlanCase { "JustUnderWidthPlusOne", 0.5, 201, 2.0, 100, 100, 1.5, false },
                       PlanCase { "CapacityIsStillAccepted", 0.0, 524288, 1024.0, 1000, 512, 0.0, false },
                       PlanCase { "BeyondCapacityDrops", 7.0, 524289, 2.0, 100, 0, 0.0, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ScopeColumns, CounterDifferenceSurvivesWrap)
{
    // The difference is taken modulo 2^32, so a counter that wrapped past zero still gives a small
    // positive delta: 100 - 0xFFFFFF00 = 356.
    EXPECT_EQ (counterDelta (100u, 0xFFFFFF00u), 356u);
    EXPECT_EQ (counterDelta (0u, 0xFFFFFFFFu), 1u);
    EXPECT_EQ (counterDelta (5u, 5u), 0u);
}

//==============================================================================
TEST (ScopeCoverage, BarEdgesAreFractional)
{
    // Coverage is the overlap of row [n, n+1) with [y0, y1]: row 4 against 4.25..7.5 is 0.75, row
    // 7 is 0.5, and a bar of zero height covers nothing.
    EXPECT_FLOAT_EQ (rowCoverage (4, 4.25f, 7.5f), 0.75f);
    EXPECT_FLOAT_EQ (rowCoverage (5, 4.25f, 7.5f), 1.0f);
    EXPECT_FLOAT_EQ (rowCoverage (7, 4.25f, 7.5f), 0.5f);
    EXPECT_FLOAT_EQ (rowCoverage (8, 4.25f, 7.5f), 0.0f);
    EXPECT_FLOAT_EQ (rowCoverage (3, 4.0f, 7.5f), 0.0f); // n + 1 <= y0
    EXPECT_FLOAT_EQ (rowCoverage (6, 6.2f, 6.6f), 0.4f); // thin bar inside one row
    EXPECT_FLOAT_EQ (rowCoverage (6, 6.5f, 6.5f), 0.0f); // zero-height bar
}

//==============================================================================
TEST (ScopeBandSplit, CoefficientsAndBandsSumToInput)
{
    // The coefficient is 1 - exp(-2 pi fc / fs).
    EXPECT_NEAR (onePoleCoefficient (200.0, 48000.0), 1.0 - std::exp (-2.0 * M_PI * 200.0 / 48000.0), 1e-7);
    EXPECT_NEAR (onePoleCoefficient (2000.0, 44100.0), 1.0 - std::exp (-2.0 * M_PI * 2000.0 / 44100.0), 1e-7);

    const float a200 = onePoleCoefficient (200.0, 48000.0), a2000 = onePoleCoefficient (2000.0, 48000.0);
    float lp200 = 0.0f, lp2000 = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        const float x = std::sin ((float) i * 0.37f) * 0.8f;
        const auto b = splitStep (x, lp200, lp2000, a200, a2000);
        // On every sample the three bands add back to the input, so the split loses and adds
        // nothing.
        ASSERT_NEAR (b.low + b.mid + b.high, x, 1e-6f) << i;
    }

    // A DC step settles entirely into the low band.
    lp200 = lp2000 = 0.0f;
    Bands b {};
    for (int i = 0; i < 48000; ++i)
        b = splitStep (0.5f, lp200, lp2000, a200, a2000);
    EXPECT_NEAR (b.low, 0.5f, 1e-4f);
    EXPECT_NEAR (b.mid, 0.0f, 1e-4f);
    EXPECT_NEAR (b.high, 0.0f, 1e-4f);
}

TEST (ScopeBandSplit, ChannelMixAndFocus)
{
    // Modes 0 and 1, and unknown values such as 9, give the mean (0.4). Mode 3 gives the left
    // channel and mode 4 the right. Mode 2 gives 0.2, which is half of left minus right.
    EXPECT_FLOAT_EQ (mixChannels (0.6f, 0.2f, 0), 0.4f);
    EXPECT_FLOAT_EQ (mixChannels (0.6f, 0.2f, 1), 0.4f);
    EXPECT_FLOAT_EQ (mixChannels (0.6f, 0.2f, 2), 0.2f);
    EXPECT_FLOAT_EQ (mixChannels (0.6f, 0.2f, 3), 0.6f);
    EXPECT_FLOAT_EQ (mixChannels (0.6f, 0.2f, 4), 0.2f);
    EXPECT_FLOAT_EQ (mixChannels (0.6f, 0.2f, 9), 0.4f);

    const Bands b { 0.1f, 0.2f, 0.3f };
    // Focus 0 passes the whole signal untouched, while 1, 2 and 3 pick the low, mid and high band.
    EXPECT_FLOAT_EQ (focusSignal (0.9f, b, 0), 0.9f);
    EXPECT_FLOAT_EQ (focusSignal (0.9f, b, 1), 0.1f);
    EXPECT_FLOAT_EQ (focusSignal (0.9f, b, 2), 0.2f);
    EXPECT_FLOAT_EQ (focusSignal (0.9f, b, 3), 0.3f);

    // Masking keeps only the focused band and zeroes the other two.
    const auto low = maskBands (b, 1);
    EXPECT_EQ (low.mid, 0.0f);
    EXPECT_EQ (low.high, 0.0f);
    EXPECT_EQ (low.low, 0.1f);
}

TEST (ScopeEnvelope, FastAttackSlowerReleaseWithAntiFlicker)
{
    // The release is 0.5 - 0.48 x, so 0 gives 0.5 and 1 gives 0.02.
    EXPECT_FLOAT_EQ (envelopeRelease (0.0f), 0.5f);
    EXPECT_NEAR (envelopeRelease (1.0f), 0.02f, 1e-6f);

    float e = 0.0f;
    // The attack covers 0.6 of the gap, so 0 moves to 0.6. The release at 0.35 then takes away 0.5
    // - 0.168 = 0.332 of the remaining level.
    e = envelopeStep (e, 1.0f, envelopeAttack, envelopeRelease (0.35f));
    EXPECT_FLOAT_EQ (e, 0.6f);
    e = envelopeStep (e, 0.0f, envelopeAttack, envelopeRelease (0.35f));
    EXPECT_FLOAT_EQ (e, 0.6f - 0.6f * (0.5f - 0.35f * 0.48f));
}
