// The columns' broadband sums: four columns summed side by side give each column's own chain of additions.
#include "SpectrumTestSupport.h"

#include "support/FloatBits.h"
#include "views/spectrum/SpectrumLevels.h"

namespace
{
// Each case fixes a plot width, its shown frequency range and an FFT size; the bin spacing comes
// from 48 kHz, so "Strip16k" has 48000 / 16384 = 2.93 Hz per bin.
struct RunsCase
{
    const char* name;
    float width, fMin, fMax;
    int fftSize;
};

class ColumnRunsTest : public ::testing::TestWithParam<RunsCase>
{
};

TEST_P (ColumnRunsTest, ColumnsSummedSideBySideEqualOneColumnAtATime)
{
    const auto& c = GetParam();
    const int numBins = c.fftSize / 2;
    std::mt19937 rng (8);
    std::exponential_distribution<float> noise (1.0e4f);
    std::vector<float> power ((size_t) numBins);
    for (int j = 0; j < numBins; ++j)
        power[(size_t) j] = j % 211 == 40 ? 0.3f : (j % 53 == 0 ? 0.0f : noise (rng)); // tones, empty bins
    const SpectrumPlotMapping plot { 34.0f, 26.0f, c.width, 111.0f, c.fMin, c.fMax, -90.0f };
    const double binHz = 48000.0 / c.fftSize;

    std::vector<float> sideBySide ((size_t) c.width), oneAtATime ((size_t) c.width);
    SpectrumLevels::ColumnScratch a, b;
    SpectrumLevels::columnLevels (power, binHz, 1.5f, plot, sideBySide, a);
    // The first call must pick the side-by-side path with at least 8 runs, or the comparison below
    // would not exercise it.
    ASSERT_TRUE (a.mapping.runsApart);
    ASSERT_GE (a.mapping.runs.size(), 8u);
    SpectrumLevels::columnLevels (power, binHz, 1.5f, plot, oneAtATime, b); // builds b's mapping
    // The second call on b reuses the mapping built by the first; clearing runsApart makes it sum
    // each run alone.
    b.mapping.runsApart = false;                                              // then every run alone
    SpectrumLevels::columnLevels (power, binHz, 1.5f, plot, oneAtATime, b);
    int valid = 0;
    for (size_t i = 0; i < sideBySide.size(); ++i)
    {
        // Comparing bit patterns fails on any rounding difference between the two summing orders,
        // and also on 0 against -0.
        ASSERT_EQ (bits (sideBySide[i]), bits (oneAtATime[i])) << "column " << i;
        valid += sideBySide[i] >= columnValidLimit ? 1 : 0;
    }
    // A column counts as read when its level is at or above columnValidLimit. Their number must
    // equal the mapping's filled entries.
    EXPECT_EQ (valid, (int) a.mapping.filled.size()) << "every column that holds a bin reads a level";
}

INSTANTIATE_TEST_SUITE_P (Plots, ColumnRunsTest,
                          ::testing::Values (RunsCase { "Strip16k", 531.0f, 20.0f, 20000.0f, 16384 },
                                             RunsCase { "Wide32k", 2876.0f, 20.0f, 20000.0f, 32768 },
                                             RunsCase { "Bass8k", 876.0f, 20.0f, 250.0f, 8192 },
                                             RunsCase { "High512", 300.0f, 1500.0f, 20000.0f, 512 }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
