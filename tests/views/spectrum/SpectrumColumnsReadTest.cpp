// The spectrum's columns, bars, history and reference readings never read a bin above the shown range:
// those bins hold whatever the analysis left there last.
#include "SpectrumTestSupport.h"

#include "support/FloatBits.h"
#include "views/spectrum/SpectrumLevels.h"

namespace
{
struct ColumnsCase
{
    const char* name;
    float fMin, fMax, tilt;
    int bands, width;
    double rate;
    int fftSize;
};

class SpectrumColumnsReadTest : public ::testing::TestWithParam<ColumnsCase>
{
};

// Bins past binsRead hold whatever the analysis left there last: no column, bar, history or reference
// reading may change with them.
TEST_P (SpectrumColumnsReadTest, ColumnsIgnoreTheBinsAboveTheReadRange)
{
    const auto& c = GetParam();
    const int numBins = c.fftSize / 2;
    std::mt19937 rng (5);
    std::normal_distribution<float> gauss (-60.0f, 12.0f);
    std::vector<float> levels ((size_t) numBins), history ((size_t) numBins), average ((size_t) numBins);
    for (int j = 0; j < numBins; ++j)
    {
        levels[(size_t) j] = std::max (gauss (rng), -120.0f);
        if (j % 97 == 5)
            levels[(size_t) j] = -6.0f; // tones
        history[(size_t) j] = j % 3 == 0 ? levels[(size_t) j] + 4.0f : levels[(size_t) j];
        average[(size_t) j] = std::pow (10.0f, levels[(size_t) j] / 10.0f);
    }
    // Tones just below the read range's top: its neighbourhood test reads the bins a little above them.
    const int read = SpectrumLevels::binsRead (numBins, c.rate / c.fftSize, c.fMax);
    for (int j = std::max (1, read - 44); j < read; j += 20)
    {
        levels[(size_t) j] = history[(size_t) j] = -20.0f;
        average[(size_t) j] = 0.01f;
    }
    ReferenceCurve reference;
    reference.setFactory (1);

    const auto columnsOf = [&] (const std::vector<float>& l, const std::vector<float>& h, const std::vector<float>& a)
    {
        PreparedSpectrum p;
        p.smoothedDb = &l;
        p.historyDb = &h;
        p.averagePower = &a;
        p.reference = &reference;
        p.fftSize = c.fftSize;
        p.sampleRate = c.rate;
        p.fMin = c.fMin;
        p.fMax = c.fMax;
        return p.columns (c.width, 300, c.tilt, c.bands);
    };
    const auto before = columnsOf (levels, history, average);

    auto l2 = levels, h2 = history, a2 = average;
    for (int j = read; j < numBins; ++j)
    {
        l2[(size_t) j] = j % 2 == 0 ? 0.0f : -3.0f;
        h2[(size_t) j] = 6.0f;
        a2[(size_t) j] = 1.0f;
    }
    const auto after = columnsOf (l2, h2, a2);

    EXPECT_EQ (before.curve, after.curve);
    EXPECT_EQ (before.barLevels, after.barLevels);
    EXPECT_EQ (before.history, after.history);
    EXPECT_EQ (before.bandLevels, after.bandLevels);
    EXPECT_EQ (bits (before.referenceOffset), bits (after.referenceOffset));
    EXPECT_EQ (before.firstBinColumn, after.firstBinColumn);
    // The case reads something: bins above the range exist, and the plot shows levels.
    EXPECT_LT (read, numBins);
    EXPECT_TRUE (std::any_of (before.curve.begin(), before.curve.end(), [] (float v) { return v > -100.0f; })
                 || std::any_of (before.barLevels.begin(), before.barLevels.end(), [] (float v) { return v > -100.0f; }));
}

INSTANTIATE_TEST_SUITE_P (
    PlotsAndRates, SpectrumColumnsReadTest,
    ::testing::Values (ColumnsCase { "Full48k", 20.0f, 20000.0f, 2.0f, 0, 1200, 48000.0, 16384 },
                       ColumnsCase { "FullNarrow44k", 20.0f, 20000.0f, -3.0f, 0, 200, 44100.0, 32768 },
                       ColumnsCase { "Treble96k", 1500.0f, 20000.0f, 4.5f, 0, 600, 96000.0, 8192 },
                       ColumnsCase { "Bars48k", 20.0f, 20000.0f, 2.0f, 64, 900, 48000.0, 16384 },
                       ColumnsCase { "ManyBars96k", 20.0f, 20000.0f, 0.0f, 1024, 1800, 96000.0, 2048 },
                       ColumnsCase { "Bass48k", 20.0f, 250.0f, 2.0f, 0, 700, 48000.0, 4096 },
                       ColumnsCase { "MidsGliding", 140.0f, 3100.0f, 1.0f, 0, 565, 48000.0, 16384 }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
