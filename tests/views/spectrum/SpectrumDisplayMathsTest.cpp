/*
 * Calls the spectrum display helpers directly with fixed inputs and compares them with hand-worked
 * values. The helpers cover note names and key colours, hover text and box placement, grid and
 * axis labels and their lists, the dB line step, per-column peak levels, column smoothing and its
 * radius, and the bins behind a bar. Table cases are parameterised and named from their inputs
 * through safeName. No view or analysis runs, so each expected number can be traced straight from
 * the inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/spectrum/SpectrumPlotMapping.h"

namespace
{
// Parameter names may hold only letters, digits and underscores. For -5 Hz, "-500" becomes "_500".
std::string safeName (std::string s)
{
    for (auto& c : s)
        if (! std::isalnum ((unsigned char) c))
            c = '_';
    return s;
}

// ---------------------------------------------------------------------------------------------------
struct NoteCase
{
    float hz;
    const char* name;
};

class NoteNameTest : public ::testing::TestWithParam<NoteCase>
{
};

TEST_P (NoteNameTest, NearestNoteName)
{
    EXPECT_EQ (noteNameForFrequency (GetParam().hz), juce::String (GetParam().name));
}

// Zero and negative frequencies give an empty name. 445 Hz still rounds to A4, and 1000 Hz lies
// nearest B5.
INSTANTIATE_TEST_SUITE_P (Table, NoteNameTest,
                          ::testing::Values (NoteCase { 440.0f, "A4" }, NoteCase { 0.0f, "" }, NoteCase { -5.0f, "" },
                                             NoteCase { 27.5f, "A0" }, NoteCase { 261.63f, "C4" },
                                             NoteCase { 445.0f, "A4" }, NoteCase { 466.16f, "A#4" },
                                             NoteCase { 8.1758f, "C-1" }, NoteCase { 4186.0f, "C8" },
                                             NoteCase { 1000.0f, "B5" }, NoteCase { 20000.0f, "D#10" },
                                             NoteCase { 5.0f, "D#-1" }),
                          [] (const auto& info) { return "f" + safeName (std::to_string ((int) (info.param.hz * 100))); });

TEST (NoteNameTest, BlackKeysFollowTheKeyboardIncludingNegativeNotes)
{
    // Negative notes wrap the same way as positive ones: -2 is 10 above a C, a black key, while -1
    // (11) and -12 (0) are white.
    const int black[] = { 1, 3, 6, 8, 10, 61, 70, -2 };
    const int white[] = { 0, 2, 4, 5, 7, 9, 11, 60, 69, -1, -12 };
    for (int n : black)
        EXPECT_TRUE (isBlackKey (n)) << n;
    for (int n : white)
        EXPECT_FALSE (isBlackKey (n)) << n;
}

// ---------------------------------------------------------------------------------------------------
TEST (HoverTextTest, FrequencyLevelAndNote)
{
    // Each reading shows frequency, level to one decimal and note, separated by four spaces. 50 Hz
    // shows a decimal, while 440 and 1000 Hz do not.
    EXPECT_EQ (hoverText (50.0f, -12.34f), "50.0 Hz    -12.3 dB    G1");
    EXPECT_EQ (hoverText (1000.0f, -3.0f), "1000 Hz    -3.0 dB    B5");
    EXPECT_EQ (hoverText (20000.0f, -120.0f), "20000 Hz    -120.0 dB    D#10");
    EXPECT_EQ (hoverText (440.0f, 0.0f), "440 Hz    0.0 dB    A4");
    // -0.04 rounds to -0.0 and prints without its sign, while -0.06 rounds to -0.1 and keeps it.
    EXPECT_EQ (hoverText (440.0f, -0.04f), "440 Hz    0.0 dB    A4") << "no minus on a zero";
    EXPECT_EQ (hoverText (440.0f, -0.0f), "440 Hz    0.0 dB    A4");
    EXPECT_EQ (hoverText (440.0f, -0.06f), "440 Hz    -0.1 dB    A4");
    EXPECT_EQ (hoverText (440.0f, 0.04f), "440 Hz    0.0 dB    A4");
}

TEST (HoverTextTest, BoxesStayInsideThePlotWherePossible)
{
    const float x0 = 42.0f, pw = 860.0f;
    // A pointer at the plot's left edge, 42, puts the box 8 pixels to its right, at 50. A pointer
    // at 20 is clamped to x0. At 902 the box ends at the right edge: 42 + 860 - 244 = 658.
    EXPECT_FLOAT_EQ (hoverBoxX (42.0f, x0, pw), 50.0f);
    EXPECT_FLOAT_EQ (hoverBoxX (20.0f, x0, pw), 42.0f);
    EXPECT_FLOAT_EQ (hoverBoxX (902.0f, x0, pw), x0 + pw - 244.0f);
    // Narrower than the box: it ends at the plot's right edge and so starts left of the plot.
    EXPECT_FLOAT_EQ (hoverBoxX (x0 + 100.0f, x0, 200.0f), x0 - 44.0f);

    // The note box sits 18 pixels left of the pointer (300 gives 282) and is clamped between x0
    // and x0 + pw - 36 = 866.
    EXPECT_FLOAT_EQ (noteBoxX (42.0f, x0, pw), 42.0f);
    EXPECT_FLOAT_EQ (noteBoxX (300.0f, x0, pw), 282.0f);
    EXPECT_FLOAT_EQ (noteBoxX (902.0f, x0, pw), 866.0f);
}

// ---------------------------------------------------------------------------------------------------
struct LabelCase
{
    float hz;
    const char* grid;
    const char* axis;
};

class FrequencyLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P (FrequencyLabelTest, Text)
{
    EXPECT_EQ (gridFrequencyLabel (GetParam().hz), juce::String (GetParam().grid));
    // A null axis string marks frequencies whose spectrogram axis label is not checked.
    if (GetParam().axis != nullptr)
    {
        EXPECT_EQ (spectrogramAxisLabel (GetParam().hz), juce::String (GetParam().axis));
    }
}

INSTANTIATE_TEST_SUITE_P (Table, FrequencyLabelTest,
                          ::testing::Values (LabelCase { 20, "20", nullptr }, LabelCase { 50, "50", "50" },
                                             LabelCase { 500, "500", "500" }, LabelCase { 700, "700", nullptr },
                                             LabelCase { 1000, "1k", "1k" }, LabelCase { 1500, "1.5k", nullptr },
                                             LabelCase { 2500, "2.5k", nullptr }, LabelCase { 5000, "5k", "5k" },
                                             LabelCase { 10000, "10k", "10k" }, LabelCase { 15000, "15k", nullptr },
                                             LabelCase { 20000, "20k", nullptr }),
                          [] (const auto& info) { return "f" + std::to_string ((int) info.param.hz); });

TEST (GridListTest, ZoomedFocusUsesTheDenseLists)
{
    struct Case
    {
        float fMin, fMax;
        int gridCount, axisCount;
    };
    // The full range and 20 Hz to 1 kHz use 11 grid lines and 3 axis labels. Each narrower zoom in
    // the table uses 25 and 8.
    for (auto c : { Case { 20, 20000, 11, 3 }, Case { 20, 250, 25, 8 }, Case { 150, 2500, 25, 8 },
                    Case { 1500, 20000, 25, 8 }, Case { 20, 1000, 11, 3 } })
    {
        SCOPED_TRACE (std::to_string (c.fMin) + ".." + std::to_string (c.fMax));
        EXPECT_EQ (gridFrequencies (c.fMin, c.fMax).count, c.gridCount);
        EXPECT_EQ (spectrogramAxisFrequencies (c.fMin, c.fMax).count, c.axisCount);
    }
    // The shown range has a small margin: 19.6 Hz is shown for a 20 Hz floor but 19.5 Hz is not,
    // and 255 Hz is shown for 250 Hz but 256 Hz is not.
    EXPECT_TRUE (isFrequencyShown (19.6f, 20.0f, 250.0f));
    EXPECT_FALSE (isFrequencyShown (19.5f, 20.0f, 250.0f));
    EXPECT_TRUE (isFrequencyShown (255.0f, 20.0f, 250.0f));
    EXPECT_FALSE (isFrequencyShown (256.0f, 20.0f, 250.0f));
}

TEST (GridListTest, DbStepWidensAboveA108DbRange)
{
    // The comments take the range as 6 dB minus the bottom. A range of exactly 108 still gives 12,
    // so the 24 dB step starts only above 108.
    EXPECT_EQ (dbLineStep (-114.0f), 24); // range 120
    EXPECT_EQ (dbLineStep (-126.0f), 24);
    EXPECT_EQ (dbLineStep (-102.0f), 12); // exactly 108
    EXPECT_EQ (dbLineStep (-84.0f), 12);
    EXPECT_EQ (dbLineStep (-42.0f), 12);
}

// ---------------------------------------------------------------------------------------------------
// ---------------------------------------------------------------------------------------------------
TEST (ColumnsTest, EachColumnKeepsTheHighestTiltedLevelOfItsBins)
{
    // An 8192-point FFT at 48 kHz has 5.86 Hz per bin.
    constexpr int n = 8192, bins = n / 2;
    std::vector<float> levels (bins, -60.0f);
    levels[171] = -10.0f; // 1001.95 Hz
    levels[172] = -30.0f; // same column in a 100-pixel plot
    levels[1] = 0.0f;     // 5.9 Hz: below fMin, ignored

    const SpectrumPlotMapping m { 0, 0, 100, 100, 20, 20000, -90 };
    const double binHz = 48000.0 / n;
    std::vector<float> cols (100);
    buildSpectrumColumns (levels, binHz, 0.0f, m, cols);

    const int c1k = (int) (100.0f * m.frequencyPosition (binFrequency (171, 48000.0, n)));
    EXPECT_EQ (c1k, (int) (100.0f * m.frequencyPosition (binFrequency (172, 48000.0, n))));
    EXPECT_FLOAT_EQ (cols[(size_t) c1k], -10.0f);
    EXPECT_FLOAT_EQ (cols[0], columnEmpty); // 20 Hz sits between bins 3 and 4; the first column has no bin
    EXPECT_FLOAT_EQ (cols[99], -60.0f);     // the last bins (up to 20 kHz) land in the last column

    // Tilt: 3 dB per octave about 1 kHz raises the 2 kHz region by 3 dB.
    buildSpectrumColumns (levels, binHz, 3.0f, m, cols);
    const int c2k = (int) (100.0f * m.frequencyPosition (2000.0f));
    // Bin 342 is 2003.9 Hz, so the expected level is -60 + 3 * log2(2.0039) = -56.99 dB, within
    // 0.1.
    EXPECT_NEAR (cols[(size_t) c2k], -60.0f + 3.0f * std::log2 (binFrequency (342, 48000.0, n) / 1000.0f), 0.1f);

    // A one-column plot collects every bin in range.
    std::vector<float> single (1);
    buildSpectrumColumns (levels, binHz, 0.0f, { 0, 0, 1, 1, 20, 20000, -90 }, single);
    // The single column's highest level is bin 171's -10 dB. Bin 1's 0 dB lies below 20 Hz and is
    // excluded.
    EXPECT_FLOAT_EQ (single[0], -10.0f);
}

struct SmoothCase
{
    const char* name;
    std::vector<float> in;
    int radius;
    std::vector<float> out;
};

class SmoothColumnsTest : public ::testing::TestWithParam<SmoothCase>
{
};

TEST_P (SmoothColumnsTest, GaussianOverColumnsAtOrAboveTheThreshold)
{
    auto a = GetParam().in;
    std::vector<float> scratch;
    // Each column becomes a weighted mean of its valid neighbours, and the weights are
    // renormalised over the neighbours that exist. In the impulse case 10 / (1 + 2 * 0.559118) =
    // 4.72091. At the edge 10 / 1.559118 = 6.41388. In the threshold case (-620 + 0.559118 * -600)
    // / 1.559118 = -612.83, so -620 counts as valid.
    smoothColumns (a, columnValidLimit, GetParam().radius, scratch);
    ASSERT_EQ (a.size(), GetParam().out.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i], GetParam().out[i], 1e-3) << "column " << i;
}

// Radius 1: s = 0.6, d = 1.72, neighbour weight exp(-1 / 1.72) = 0.559118.
INSTANTIATE_TEST_SUITE_P (
    Table, SmoothColumnsTest,
    ::testing::Values (SmoothCase { "radius0", { 0, 10, 0 }, 0, { 0, 10, 0 } },
                       SmoothCase { "flat", { -40, -40, -40, -40, -40 }, 3, { -40, -40, -40, -40, -40 } },
                       SmoothCase { "impulse", { 0, 0, 0, 10, 0, 0, 0 }, 1, { 0, 0, 2.63954f, 4.72091f, 2.63954f, 0, 0 } },
                       SmoothCase { "edge", { 10, 0 }, 1, { 6.41388f, 3.58612f } },
                       SmoothCase { "emptyNeighboursIgnored", { -1120, -10, -1120 }, 3, { -1120, -10, -1120 } },
                       SmoothCase { "emptyStaysEmpty", { -10, -1120, -10 }, 1, { -10, -1120, -10 } },
                       SmoothCase { "thresholdInclusive", { -620, -600 }, 1, { -612.8278f, -607.1722f } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ColumnsTest, SmoothingRadiusGrowsWithWidth)
{
    // Width 1 still gets radius 3, width 860 gets 7 and width 2860 gets 26.
    EXPECT_EQ (columnSmoothingRadius (1), 3);
    EXPECT_EQ (columnSmoothingRadius (860), 7);
    EXPECT_EQ (columnSmoothingRadius (2860), 26);
}

// ---------------------------------------------------------------------------------------------------
TEST (BarBinsTest, BinRangesRoundOutwards)
{
    // 48000 / 8192 = 5.86 Hz per bin, so 20 Hz is bin 3.41 and 20 kHz is bin 3413.3.
    const auto one = barBins (0, 1, 20, 20000, 8192, 48000.0, 4096);
    EXPECT_EQ (one.lo, 3);    // floor (3.41)
    EXPECT_EQ (one.hi, 3414); // ceil (3413.3)

    // At 512 points there are 93.75 Hz per bin, and 20 Hz falls in bin 0.21, which is floored to 0
    // and raised to 1.
    const auto top = barBins (0, 1, 20, 20000, 512, 48000.0, 256);
    EXPECT_EQ (top.lo, 1);   // floor (0.21), at least 1
    EXPECT_EQ (top.hi, 214); // ceil (213.3)

    // At 22.05 kHz and 2048 points there are 10.77 Hz per bin, so 20 kHz lies past the 1024 bins
    // and is limited to index 1023.
    const auto last = barBins (63, 64, 20, 20000, 2048, 22050.0, 1024);
    EXPECT_EQ (last.hi, 1023); // ceil (1857.6) limited to the last bin
}

} // namespace
