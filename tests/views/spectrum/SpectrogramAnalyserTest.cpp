/*
 * Checks the three transforms of SpectrogramAnalyser and the ways levels are read back from them.
 * Each test prepares an analyser at 48 kHz, then either feeds one block of blockSize samples
 * through analyse or writes magnitudesDb by hand, so that levelAt, blendedLevel and crossfadeLevel
 * are tested apart from the transforms. The parameterised rows fix each resolution's size and dB
 * offset: a full-scale bin-centred tone must read exactly that offset, and silence must read -120
 * dB plus it. The blend tests check which transform leads in each band and how the weight moves
 * between two of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "views/spectrum/SpectrogramAnalyser.h"

namespace
{
// Builds exactly one analysis block with zero phase at the first sample, so every transform sees
// the same tone.
std::vector<float> sine (float hz, float amplitude, double fs)
{
    std::vector<float> block (SpectrogramAnalyser::blockSize);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / fs);
    return block;
}

// One row per resolution index. The offsets equal 10·log10(size / 8192): 32768 / 8192 = 4 gives
// +6.02 dB, and 2048 / 8192 = 1/4 gives -6.02 dB.
struct ResolutionCase
{
    int resolution;
    int size;
    float offsetDb;
};

class SpectrogramResolutionTest : public ::testing::TestWithParam<ResolutionCase>
{
};

// 1500 Hz at 48 kHz is bin-centred in all three transforms (bins 1024, 256 and 64).
TEST_P (SpectrogramResolutionTest, FullScaleBinCentredToneReadsTheOffset)
{
    SpectrogramAnalyser a;
    a.prepare (48000.0);
    // The size and offset are read only after prepare has set them.
    const auto& res = a.resolutions[GetParam().resolution];
    EXPECT_EQ (res.size, GetParam().size);
    EXPECT_NEAR (res.dbOffset, GetParam().offsetDb, 0.01f);

    const auto block = sine (1500.0f, 1.0f, 48000.0);
    a.analyse (block.data(), 48000.0);
    EXPECT_NEAR (a.levelAt (GetParam().resolution, 1500.0f), GetParam().offsetDb, 0.05f);
    // Half-scale reads 6.02 dB lower.
    const auto half = sine (1500.0f, 0.5f, 48000.0);
    // A second analyse replaces the first reading. Halving the amplitude is 20·log10(0.5) = -6.02
    // dB.
    a.analyse (half.data(), 48000.0);
    EXPECT_NEAR (a.levelAt (GetParam().resolution, 1500.0f), GetParam().offsetDb - 6.02f, 0.05f);
}

TEST_P (SpectrogramResolutionTest, SilenceSitsAtTheFloorPlusTheOffset)
{
    SpectrogramAnalyser a;
    a.prepare (48000.0);
    const auto& res = a.resolutions[GetParam().resolution];
    // Before any analyse, prepare leaves every bin at the bare -120 dB floor, with no offset
    // added.
    for (float v : res.magnitudesDb)
        ASSERT_FLOAT_EQ (v, -120.0f);

    const std::vector<float> silence (SpectrogramAnalyser::blockSize, 0.0f);
    a.analyse (silence.data(), 44100.0);
    // analyse takes the rate of its own call: 44100 replaces the 48000 given to prepare.
    EXPECT_EQ (a.sampleRate, 44100.0);
    // Probes DC, the first bin, a quarter of the way up and the last bin below Nyquist.
    for (int k : { 0, 1, res.size / 4, res.size / 2 - 1 })
        EXPECT_NEAR (res.magnitudesDb[(size_t) k], -120.0f + GetParam().offsetDb, 0.01f) << k;
}

INSTANTIATE_TEST_SUITE_P (Resolutions, SpectrogramResolutionTest,
                          ::testing::Values (ResolutionCase { 0, 32768, 6.0206f }, ResolutionCase { 1, 8192, 0.0f },
                                             ResolutionCase { 2, 2048, -6.0206f }),
                          [] (const auto& info) { return "n" + std::to_string (info.param.size); });

TEST (SpectrogramAnalyserTest, ShortTransformSeesOnlyTheNewestSamples)
{
    // A tone only in the oldest part of the block: the 2048-point transform (newest samples) sees silence.
    SpectrogramAnalyser a;
    a.prepare (48000.0);
    auto block = sine (1500.0f, 1.0f, 48000.0);
    // Zeroes the newest 8192 samples, so the 8192- and 2048-point transforms see only zeros. The
    // 32768-point transform still holds the tone in its older part.
    std::fill (block.end() - 8192, block.end(), 0.0f);
    a.analyse (block.data(), 48000.0);
    EXPECT_LT (a.levelAt (2, 1500.0f), -100.0f);
    EXPECT_LT (a.levelAt (1, 1500.0f), -100.0f);
    EXPECT_GT (a.levelAt (0, 1500.0f), -6.0f);
}

// Constant levels per resolution make the weights visible: -10, -20 and -30 dB.
class SpectrogramBlendTest : public ::testing::TestWithParam<std::pair<float, float>>
{
};

TEST_P (SpectrogramBlendTest, RowLevelFollowsTheBandTable)
{
    SpectrogramAnalyser a;
    a.prepare (48000.0);
    // Resolution r is flat at -10·(r + 1) dB, so a result of -10 means only the 32768-point
    // transform is used, -20 only the 8192-point one, and -30 only the 2048-point one.
    for (int r = 0; r < 3; ++r)
        std::fill (a.resolutions[r].magnitudesDb.begin(), a.resolutions[r].magnitudesDb.end(), -10.0f * (float) (r + 1));
    // Traced at 450 Hz: -10 + 0.585 · (-20 + 10) = -15.85. At 3 kHz: -20 + 0.4475 · (-30 + 20) =
    // -24.475.
    EXPECT_NEAR (a.blendedLevel (GetParam().first), GetParam().second, 0.01f);
}

// 450 Hz: weight ln(1.5) / ln(2) = 0.585 on the 8192-point transform; 3 kHz: ln(3000 / 2200) / ln 2 = 0.447 on 2048.
INSTANTIATE_TEST_SUITE_P (Table, SpectrogramBlendTest,
                          ::testing::Values (std::pair { 20.0f, -10.0f }, std::pair { 300.0f, -10.0f },
                                             std::pair { 450.0f, -15.850f }, std::pair { 600.0f, -20.0f },
                                             std::pair { 1000.0f, -20.0f }, std::pair { 2200.0f, -20.0f },
                                             std::pair { 3000.0f, -24.475f }, std::pair { 4400.0f, -30.0f },
                                             std::pair { 10000.0f, -30.0f }),
                          [] (const auto& info) { return "f" + std::to_string ((int) info.param.first); });

TEST (SpectrogramAnalyserTest, LevelAtInterpolatesAndClampsTheBinIndex)
{
    SpectrogramAnalyser a;
    a.prepare (48000.0);
    // Bin k holds k, so a reading is the fractional bin index itself.
    auto& m = a.resolutions[1].magnitudesDb; // 8192 points: bin width 5.859 Hz
    for (size_t k = 0; k < m.size(); ++k)
        m[k] = (float) k;
    // 10.25 bins × 5.859 Hz = 60.06 Hz, which interpolates linearly between bins 10 and 11.
    EXPECT_NEAR (a.levelAt (1, 48000.0f * 10.25f / 8192.0f), 10.25f, 1e-3f);
    EXPECT_FLOAT_EQ (a.levelAt (1, 0.0f), 1.0f);   // bin 0 (DC) is never used
    EXPECT_FLOAT_EQ (a.levelAt (1, 2.0f), 1.0f);   // below bin 1 as well
    // 24 kHz is bin 4096, so the top reading is clamped to bin 4095, which is size / 2 - 1.
    EXPECT_FLOAT_EQ (a.levelAt (1, 24000.0f), 4095.0f);
    EXPECT_FLOAT_EQ (a.levelAt (1, 1.0e9f), 4095.0f);
    // Negative frequencies clamp to bin 1 like any other low one.
    EXPECT_FLOAT_EQ (a.levelAt (1, -50.0f), 1.0f);
}

TEST (SpectrogramAnalyserTest, CrossfadeWeightIsLinearInLogFrequency)
{
    SpectrogramAnalyser a;
    a.prepare (48000.0);
    std::fill (a.resolutions[0].magnitudesDb.begin(), a.resolutions[0].magnitudesDb.end(), 0.0f);
    // Arguments run: low resolution, high resolution, frequency, then the band's lower and upper
    // edges in Hz.
    std::fill (a.resolutions[1].magnitudesDb.begin(), a.resolutions[1].magnitudesDb.end(), 1.0f);
    // The result is then the weight on the second resolution.
    EXPECT_NEAR (a.crossfadeLevel (0, 1, 450.0f, 300.0f, 600.0f), 0.585f, 1e-3f);
    // 424.26 Hz is √(300 · 600), the geometric middle of the band, so the weight is 0.5.
    EXPECT_NEAR (a.crossfadeLevel (0, 1, 424.26f, 300.0f, 600.0f), 0.5f, 1e-3f);
    // Outside the band the weight clamps to 0 below it and 1 above it.
    EXPECT_FLOAT_EQ (a.crossfadeLevel (0, 1, 200.0f, 300.0f, 600.0f), 0.0f);
    EXPECT_FLOAT_EQ (a.crossfadeLevel (0, 1, 900.0f, 300.0f, 600.0f), 1.0f);
}
} // namespace
