// Each SIMD kernel's two paths, the one this build runs and the portable one, give the same bits: over
// sweeps of every kind of float (NaN, infinities, denormals, both signs) for the decibel conversions, and
// over random inputs for the rest.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "KernelPath.h"
#include "support/FloatBits.h"
#include "views/spectrum/SpectrumLevels.h"

namespace
{
using namespace KernelPaths;

TEST (KernelPaths, TheBuildRunsThePathItWasAskedFor)
{
#if defined(__SSE2__) && ! defined(ORVANTA_PORTABLE_KERNELS)
    EXPECT_EQ (std::string (asBuilt().name), "sse2");
#else
    EXPECT_EQ (std::string (asBuilt().name), "portable");
#endif
    EXPECT_EQ (std::string (portablePath().name), "portable");
}

// Every stride-th bit pattern, from 0 up to and past the negative NaNs, in blocks whose length leaves a
// tail for the one-value form.
TEST (KernelPaths, DecibelConversionsGiveTheSameBits)
{
    constexpr std::uint32_t stride = 257;
    constexpr int block = 1023;
    std::vector<float> in ((size_t) block), a ((size_t) block), b ((size_t) block);
    std::uint64_t pattern = 0;
    long long checked = 0;
    while (pattern <= 0xffffffffu)
    {
        for (int i = 0; i < block; ++i, pattern += stride)
            in[(size_t) i] = fromBits ((std::uint32_t) pattern);
        asBuilt().magnitudesToDb (in.data(), a.data(), block);
        portablePath().magnitudesToDb (in.data(), b.data(), block);
        for (int i = 0; i < block; ++i)
            ASSERT_EQ (bits (a[(size_t) i]), bits (b[(size_t) i])) << "magnitude " << in[(size_t) i] << " (" << bits (in[(size_t) i]) << ")";
        asBuilt().dbToPowers (in.data(), a.data(), block);
        portablePath().dbToPowers (in.data(), b.data(), block);
        for (int i = 0; i < block; ++i)
            ASSERT_EQ (bits (a[(size_t) i]), bits (b[(size_t) i])) << "level " << in[(size_t) i] << " (" << bits (in[(size_t) i]) << ")";
        for (int i = 0; i < block; i += 7)
        {
            const double p = (double) in[(size_t) i];
            ASSERT_EQ (bits (asBuilt().powerToDb (p)), bits (portablePath().powerToDb (p))) << "power " << p;
        }
        checked += block;
    }
    EXPECT_GT (checked, 16000000);
}

TEST (KernelPaths, KnownPowersAreTakenAlikeAndTheRestConverted)
{
    std::mt19937 rng (6);
    std::normal_distribution<float> level (-60.0f, 30.0f);
    for (int n : { 0, 1, 3, 4, 5, 8, 1000, 1003 })
    {
        std::vector<float> db ((size_t) n), knownDb ((size_t) n), knownPower ((size_t) n), a ((size_t) n), b ((size_t) n);
        for (size_t i = 0; i < db.size(); ++i)
        {
            db[i] = i % 11 == 5 ? std::numeric_limits<float>::quiet_NaN() : level (rng);
            knownDb[i] = i % 3 == 0 ? level (rng) : db[i];
            knownPower[i] = (float) i; // not the power of knownDb: shows which was taken
        }
        asBuilt().dbToPowersKeeping (db.data(), knownDb.data(), knownPower.data(), a.data(), n);
        portablePath().dbToPowersKeeping (db.data(), knownDb.data(), knownPower.data(), b.data(), n);
        for (size_t i = 0; i < db.size(); ++i)
        {
            ASSERT_EQ (bits (a[i]), bits (b[i])) << n << " values, value " << i;
            if (db[i] == knownDb[i])
            {
                EXPECT_EQ (a[i], knownPower[i]);
            }
        }
    }
}

struct PeaksCase
{
    const char* name;
    int content; // 0 noise with tones near the threshold, 1 plateaus and ties, 2 zeros, NaN and infinities
};

class KernelPathsTonePeaks : public ::testing::TestWithParam<PeaksCase>
{
};

TEST_P (KernelPathsTonePeaks, MarkTheSameBins)
{
    using namespace SpectrumLevels;
    const int bins = 4099;
    std::mt19937 rng (9);
    std::exponential_distribution<float> noise (1.0f);
    std::uniform_real_distribution<float> nearThreshold (20.0f, 40.0f);
    std::vector<float> power ((size_t) bins);
    for (int j = 0; j < bins; ++j)
    {
        float p = j % 41 == 7 ? nearThreshold (rng) : noise (rng);
        if (GetParam().content == 1)
            p = (float) ((j / 3) % 5) + (j % 53 == 11 ? 300.0f : 0.0f);
        if (GetParam().content == 2 && j > bins / 2 && j % 37 == 3) // the sums carry them on: tones below
            p = j % 3 == 0 ? 0.0f : (j % 3 == 1 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity());
        power[(size_t) j] = p;
    }
    std::vector<double> prefix ((size_t) bins + 1, 0.0);
    for (int j = 0; j < bins; ++j)
        prefix[(size_t) j + 1] = prefix[(size_t) j] + (double) power[(size_t) j];
    std::vector<std::uint8_t> a ((size_t) bins, 7), b ((size_t) bins, 7);
    const int from = neighbourhoodBins + 1, to = bins - 1 - neighbourhoodBins;
    const double scaled = 20.7 / (2 * (neighbourhoodBins - lobeBins)); // about the threshold for 4000 bins tested
    int tones = 0;
    for (int end = from - 1; end <= to; end += 997) // spans of every length modulo four
    {
        asBuilt().markTonePeaks (power.data(), prefix.data(), scaled, from, end, a.data());
        portablePath().markTonePeaks (power.data(), prefix.data(), scaled, from, end, b.data());
        ASSERT_EQ (a, b) << "bins " << from << ".." << end;
    }
    asBuilt().markTonePeaks (power.data(), prefix.data(), scaled, from, to, a.data());
    for (int j = 0; j < bins; ++j)
        tones += a[(size_t) j] == tonePeak ? 1 : 0;
    EXPECT_GT (tones, 0);
    EXPECT_EQ (a.front(), 7) << "nothing written outside the span";
    EXPECT_EQ (a.back(), 7);
}

INSTANTIATE_TEST_SUITE_P (Powers, KernelPathsTonePeaks,
                          ::testing::Values (PeaksCase { "NoiseAndTones", 0 }, PeaksCase { "PlateausAndTies", 1 },
                                             PeaksCase { "ZerosNanInfinity", 2 }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
