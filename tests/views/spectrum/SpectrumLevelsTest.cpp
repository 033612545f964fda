// The level estimate for a band of bins: noise at its level per bin whatever the band's width, tones at
// their peak.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "views/spectrum/SpectrumLevels.h"

namespace
{
using namespace SpectrumLevels;

// Exponentially distributed bin powers (unsmoothed noise) of mean `mean`, seeded.
std::vector<float> noise (int bins, float mean, unsigned seed)
{
    std::mt19937 rng (seed);
    std::exponential_distribution<float> e (1.0f / mean);
    std::vector<float> p ((size_t) bins);
    for (auto& v : p)
        v = e (rng);
    return p;
}

TEST (SpectrumLevelsTest, ThresholdGrowsWithTheBinsTested)
{
    EXPECT_GT (toneThreshold (8192), toneThreshold (512));
    EXPECT_GT (toneThreshold (1), 1.0f);
    // Noise never passes: the loudest of 8192 exponential bins is about ln(8192) = 9 times the mean.
    EXPECT_GT (toneThreshold (8192), 12.0f);
    EXPECT_LT (10.0f * std::log10 (toneThreshold (16384)), 15.0f) << "a tone 15 dB above the noise counts";
}

TEST (SpectrumLevelsTest, NoiseHasNoTonesAndATonesLobeIsMarked)
{
    int falseTones = 0;
    std::vector<std::uint8_t> kinds;
    std::vector<double> prefix;
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        const auto p = noise (8192, 1.0e-6f, seed);
        classifyBins (p.data(), 8192, 1, 8190, kinds, prefix);
        for (auto k : kinds)
            falseTones += k == tonePeak ? 1 : 0;
    }
    EXPECT_EQ (falseTones, 0) << "in 20 frames of unsmoothed noise";

    auto p = noise (8192, 1.0e-6f, 99);
    p[1000] = 1.0e-4f; // 20 dB above the noise
    p[999] = p[1001] = 0.25e-4f;
    classifyBins (p.data(), 8192, 1, 8190, kinds, prefix);
    EXPECT_EQ (kinds[1000], tonePeak);
    for (int k : { 997, 998, 999, 1001, 1002, 1003 })
        EXPECT_EQ (kinds[(size_t) k], toneLobe) << k;
    EXPECT_EQ (kinds[996], broadband);
    EXPECT_EQ (kinds[1004], broadband);
}

TEST (SpectrumLevelsTest, BandReadsTheMeanOfItsBroadbandBinsAndItsTonesPeak)
{
    std::vector<float> p = { 0.0f, 1.0f, 3.0f, 8.0f, 2.0f };
    std::vector<std::uint8_t> k = { broadband, broadband, broadband, tonePeak, toneLobe };
    const auto r = readBand (p.data(), k.data(), 1, 4);
    EXPECT_FLOAT_EQ (r.meanPower, 2.0f);
    EXPECT_EQ (r.broadbandBins, 2);
    EXPECT_FLOAT_EQ (r.tonalPower, 8.0f);
    EXPECT_EQ (r.tonalBin, 3);
    EXPECT_NEAR (bandLevelDb (r, 0.0f), 10.0f * std::log10 (8.0f), 1e-4f);
    EXPECT_NEAR (bandLevelDb (readBand (p.data(), k.data(), 1, 2), 6.0f), 10.0f * std::log10 (2.0f) + 6.0f, 1e-4f)
        << "the offset applies to broadband content only";
    EXPECT_LT (bandLevelDb (readBand (p.data(), k.data(), 3, 2), 0.0f), columnValidLimit) << "an empty band";
}

// A flat spectrum reads its level per bin in every column, whether a column holds a fraction of a bin
// or hundreds of them.
TEST (SpectrumLevelsTest, FlatSpectrumReadsItsLevelPerBinInEveryColumn)
{
    for (int width : { 100, 455, 2910 })
    {
        const SpectrumPlotMapping plot { 0.0f, 0.0f, (float) width, 100.0f, 20.0f, 20000.0f, -90.0f };
        std::vector<float> power (8192, 0.01f), cols ((size_t) width);
        ColumnScratch s;
        columnLevels (power, 48000.0 / 16384.0, 0.0f, plot, cols, s);
        int valid = 0;
        for (float v : cols)
            if (v >= columnValidLimit)
            {
                EXPECT_NEAR (v, -20.0f, 1e-3f);
                ++valid;
            }
        EXPECT_GT (valid, width / 2);
        EXPECT_EQ (firstBinColumn (8192, 48000.0 / 16384.0, plot), (int) (plot.width * plot.frequencyPosition (48000.0f / 16384.0f * 7)))
            << "bin 7 is the first at or above 20 Hz";
    }
}

TEST (SpectrumLevelsTest, ATonesColumnReadsItsPeakAndItsNeighboursTheNoise)
{
    const SpectrumPlotMapping plot { 0.0f, 0.0f, 455.0f, 100.0f, 20.0f, 20000.0f, -90.0f };
    auto power = noise (8192, 1.0e-6f, 5); // -60 dB per bin
    const int bin = 5461;                  // 16 kHz at 16384 points: a column holds dozens of bins
    power[(size_t) bin] = 0.01f;           // -20 dB
    power[(size_t) bin - 1] = power[(size_t) bin + 1] = 0.0025f;
    std::vector<float> cols (455);
    ColumnScratch s;
    const double binHz = 48000.0 / 16384.0;
    columnLevels (power, binHz, 0.0f, plot, cols, s);
    const int c = (int) (plot.width * plot.frequencyPosition ((float) (bin * binHz)));
    EXPECT_NEAR (cols[(size_t) c], -20.0f, 1e-3f);
    EXPECT_NEAR (cols[(size_t) c - 5], -60.0f, 1.0f) << "no hill of the tone's energy around it";
    EXPECT_NEAR (cols[(size_t) c + 5], -60.0f, 1.0f);
}

TEST (SpectrumLevelsTest, BarsBelowTheFirstBinAreEmpty)
{
    const SpectrumPlotMapping plot { 0.0f, 0.0f, 640.0f, 100.0f, 20.0f, 20000.0f, -90.0f };
    std::vector<float> power (256, 0.01f), bars;
    ColumnScratch s;
    barLevels (power, 64, 512, 48000.0, 0.0f, plot, bars, s);
    ASSERT_EQ (bars.size(), 64u);
    for (int b = 0; b < 64; ++b)
    {
        const float hi = 20.0f * std::pow (1000.0f, (float) (b + 1) / 64.0f);
        if (hi < 93.75f)
            EXPECT_LT (bars[(size_t) b], columnValidLimit) << "bar " << b;
        else
            EXPECT_NEAR (bars[(size_t) b], -20.0f, 1e-3f) << "bar " << b;
    }
}
} // namespace

namespace
{
// A collapsed range, NaN and infinite powers: every column stays a number or empty (and the sanitizer
// stage sees no bad conversion).
TEST (SpectrumLevelsTest, DegenerateInputStaysFinite)
{
    std::vector<float> power (4096, 1.0e-6f), cols (300);
    power[100] = std::numeric_limits<float>::quiet_NaN();
    power[200] = std::numeric_limits<float>::infinity();
    SpectrumLevels::ColumnScratch s;
    for (const SpectrumPlotMapping& plot : { SpectrumPlotMapping { 0, 0, 300, 100, 1000.0f, 1000.0f, -90.0f },
                                             SpectrumPlotMapping { 0, 0, 300, 100, 20.0f, 20000.0f, -90.0f } })
    {
        SpectrumLevels::columnLevels (power, 48000.0 / 8192.0, 3.0f, plot, cols, s);
        for (float v : cols)
            EXPECT_FALSE (std::isnan (v));
        std::vector<float> bars;
        SpectrumLevels::barLevels (power, 32, 8192, 48000.0, 3.0f, plot, bars, s);
        for (float v : bars)
            EXPECT_FALSE (std::isnan (v));
    }
}
} // namespace
