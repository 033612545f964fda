/*
 * Tests how PolarHistogram maps left/right sample pairs to direction bins and how it builds and
 * decays each bin's level. midOf and sideOf turn a pair into two coordinates, and binOf turns
 * those into a bin index, which the parameterised direction cases check directly. update folds one
 * block of pairs into a caller-owned array of numBins levels, applying gain, a persistence-derived
 * decay and a detection mode. Because the array survives between calls, repeated run calls on the
 * same Bins act as successive frames; the decay, envelope and floor tests rely on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/dsp/PolarHistogram.h"
#include "tests/dsp/GoniometerSignals.h"

using namespace gonio_signals;
using Bins = std::array<float, PolarHistogram::numBins>;

namespace
{
// Samples per frame passed to update in each run call; at 48 kHz, 2048 samples hold about 42
// cycles of the 997 Hz test tone.
constexpr int window = 2048;

// One sample pair and the bin it must land in; name becomes the suffix of the generated test name.
struct DirectionCase
{
    const char* name;
    float l, r;
    int bin;
};

class PolarBinOfDirection : public testing::TestWithParam<DirectionCase> {};

// Ascending indices of bins with a positive level, so a test can compare the exact set of touched
// bins with a vector literal.
std::vector<int> nonZeroBins (const Bins& b)
{
    std::vector<int> out;
    for (int i = 0; i < PolarHistogram::numBins; ++i)
        if (b[(size_t) i] > 0.0f)
            out.push_back (i);
    return out;
}

// Runs one frame: the length comes from l alone, so r must be at least as long; the detection mode
// is passed to update as an int.
void run (Bins& bins, const std::vector<float>& l, const std::vector<float>& r, float gain, float persistence,
          GonioDetection d)
{
    PolarHistogram::update (bins.data(), l.data(), r.data(), (int) l.size(), gain, persistence, (int) d);
}
} // namespace

TEST_P (PolarBinOfDirection, FallsIntoItsTwoDegreeBin)
{
    const auto& c = GetParam();
    // Exercises only the direction mapping, so no gain, floor or detection mode is involved.
    EXPECT_EQ (PolarHistogram::binOf (PolarHistogram::midOf (c.l, c.r), PolarHistogram::sideOf (c.l, c.r)), c.bin);
}

// In phase points straight up (bin 90), anti-phase straight down (clamped into 179), left-only at
// 45 degrees to the left (bin 67), right-only 45 degrees to the right (bin 112).
INSTANTIATE_TEST_SUITE_P (PolarHistogram, PolarBinOfDirection,
                          testing::Values (DirectionCase { "InPhasePositive", 0.5f, 0.5f, 90 },
                                           DirectionCase { "InPhaseNegative", -0.5f, -0.5f, 179 },
                                           DirectionCase { "AntiPhaseLeftUp", 0.5f, -0.5f, 45 },
                                           DirectionCase { "AntiPhaseRightUp", -0.5f, 0.5f, 135 },
                                           DirectionCase { "LeftOnly", 0.5f, 0.0f, 67 },
                                           DirectionCase { "RightOnly", 0.0f, 0.5f, 112 },
                                           DirectionCase { "LeftOnlyNegative", -0.5f, 0.0f, 157 },
                                           DirectionCase { "RightOnlyNegative", 0.0f, -0.5f, 22 }),
                          [] (const auto& tp) { return std::string (tp.param.name); });

class PolarHistogramAtRate : public testing::TestWithParam<double> {};

// With l equal to r the side part is zero, so positive half-waves point up into bin 90 and
// negative ones down into 179, whatever the detection mode.
TEST_P (PolarHistogramAtRate, MonoToneFillsOnlyInPhaseAndAntiPhaseBins)
{
    const double fs = GetParam();
    const auto s = sine (997.0, 0.5, window, fs);
    for (auto d : { GonioDetection::Peak, GonioDetection::Rms, GonioDetection::Envelope })
    {
        SCOPED_TRACE ((int) d);
        Bins bins {};
        run (bins, s, s, 1.0f, 0.55f, d);
        EXPECT_EQ (nonZeroBins (bins), (std::vector<int> { 90, 179 }));
    }
}

TEST_P (PolarHistogramAtRate, PeakReadsTheCrestAndRmsTheMeanSquareOfEachHalf)
{
    // Mono sine of amplitude A: magnitude sqrt 2 x |s|; each half-wave has peak sqrt 2 x A and RMS A.
    const double fs = GetParam();
    const auto s = sine (997.0, 0.5, window, fs);
    Bins peak {}, rms {};
    // Both bins see the same statistics because the positive and negative half-waves of a sine
    // mirror each other; the tolerances leave room for samples missing the exact crest.
    run (peak, s, s, 1.0f, 0.55f, GonioDetection::Peak);
    run (rms, s, s, 1.0f, 0.55f, GonioDetection::Rms);
    for (int bin : { 90, 179 })
    {
        SCOPED_TRACE (bin);
        EXPECT_NEAR (peak[(size_t) bin], 0.70711f, 0.002f);
        EXPECT_NEAR (rms[(size_t) bin], 0.5f, 0.005f);
        EXPECT_GE (peak[(size_t) bin], rms[(size_t) bin]);
    }
}

INSTANTIATE_TEST_SUITE_P (PolarHistogram, PolarHistogramAtRate, testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& tp) { return std::to_string ((int) tp.param); });

// Holds in every bin because a maximum of magnitudes can never be below their root mean square.
TEST (PolarHistogram, PeakNeverReadsBelowRmsOnMusic)
{
    const auto m = musicLike (window, 48000.0, 3);
    Bins peak {}, rms {};
    run (peak, m.left, m.right, 1.0f, 0.55f, GonioDetection::Peak);
    run (rms, m.left, m.right, 1.0f, 0.55f, GonioDetection::Rms);
    for (int i = 0; i < PolarHistogram::numBins; ++i)
        EXPECT_GE (peak[(size_t) i], rms[(size_t) i]) << "bin " << i;
    EXPECT_GT (nonZeroBins (peak).size(), 20u); // a wide stereo image spreads over many directions
}

TEST (PolarHistogram, DecaysByThePersistenceFactorAfterTheSignalStops)
{
    const auto s = sine (997.0, 0.5, window, 48000.0);
    const std::vector<float> silence (window);
    for (float p : { 0.0f, 0.55f, 1.0f })
    {
        SCOPED_TRACE (p);
        // The factor grows linearly with persistence; at p = 1, ten silent frames leave 0.97^10,
        // about 0.74, of the starting level.
        const float factor = 0.6f + 0.37f * p; // 0.6, 0.8035, 0.97
        for (auto d : { GonioDetection::Peak, GonioDetection::Rms })
        {
            Bins bins {};
            run (bins, s, s, 1.0f, p, d);
            float expected = bins[90];
            for (int frame = 0; frame < 10; ++frame)
            {
                // Silent pairs add nothing, so each frame only multiplies the bins by the factor;
                // that is why 90 and 179 are still the only non-zero bins at the end.
                run (bins, silence, silence, 1.0f, p, d);
                expected *= factor;
                EXPECT_NEAR (bins[90], expected, 1e-6f);
            }
            EXPECT_EQ (nonZeroBins (bins), (std::vector<int> { 90, 179 }));
        }
    }
}

TEST (PolarHistogram, EnvelopeRisesHalfWayAndFallsSlowly)
{
    // Constant in-phase pairs of magnitude 0.5 (bin 90); then silence.
    const std::vector<float> dc (window, 0.5f / std::sqrt (2.0f)), silence (window);
    Bins bins {};
    const float decay = PolarHistogram::decayFactor (0.55f);
    float expected = 0.0f;
    for (int frame = 0; frame < 4; ++frame)
    {
        run (bins, dc, dc, 1.0f, 0.55f, GonioDetection::Envelope);
        expected *= decay;
        // Envelope mode decays first and then moves half-way towards the frame's level: from 0 the
        // first frame reads 0.25.
        expected += (0.5f - expected) * 0.5f;
        EXPECT_NEAR (bins[90], expected, 1e-6f) << "rising frame " << frame;
    }
    for (int frame = 0; frame < 4; ++frame)
    {
        run (bins, silence, silence, 1.0f, 0.55f, GonioDetection::Envelope);
        expected *= decay;
        // With no input the level falls a further 5% per frame after the decay.
        expected -= expected * 0.05f;
        EXPECT_NEAR (bins[90], expected, 1e-6f) << "falling frame " << frame;
    }
}

TEST (PolarHistogram, GainScalesLevelsAndFullScaleClamps)
{
    const auto s = sine (997.0, 0.2, window, 48000.0);
    Bins unity {}, doubled {}, loud {};
    run (unity, s, s, 1.0f, 0.55f, GonioDetection::Peak);
    run (doubled, s, s, 2.0f, 0.55f, GonioDetection::Peak);
    // Amplitude 0.2 peaks near 0.283 at unity gain; a gain of 6 would give about 1.70, which is
    // clamped to 1.0.
    run (loud, s, s, 3.0f * 2.0f, 0.55f, GonioDetection::Peak);
    EXPECT_NEAR (doubled[90], 2.0f * unity[90], 1e-5f);
    EXPECT_FLOAT_EQ (loud[90], 1.0f);
}

TEST (PolarHistogram, PairsBelowTheFloorAreIgnored)
{
    // Every pair of this 5e-7 tone has a magnitude below the floor, so RMS mode leaves all bins at
    // zero.
    const auto whisper = sine (997.0, 5e-7, window, 48000.0);
    Bins bins {};
    run (bins, whisper, whisper, 1.0f, 0.55f, GonioDetection::Rms);
    EXPECT_TRUE (nonZeroBins (bins).empty());
}

// A host can hand over NaN or infinite samples: such pairs have no direction and must not reach the bins.
TEST (PolarHistogram, NonFinitePairsAreIgnored)
{
    auto l = sine (997.0, 0.5, window, 48000.0);
    auto r = l;
    const float inf = std::numeric_limits<float>::infinity();
    // Covers NaN in one channel, opposite and equal infinities, and a finite pair near the float
    // limit of about 3.4e38.
    l[10] = std::nanf (""); r[11] = std::nanf ("");
    l[20] = inf; r[20] = -inf;
    l[30] = inf; r[30] = inf;
    l[40] = 3e38f; r[40] = 3e38f;
    for (auto d : { GonioDetection::Peak, GonioDetection::Rms, GonioDetection::Envelope })
    {
        SCOPED_TRACE ((int) d);
        Bins bins {};
        run (bins, l, r, 1.0f, 0.55f, d);
        EXPECT_EQ (nonZeroBins (bins), (std::vector<int> { 90, 179 }));
        // The finite samples still give the usual mono picture, and neither bin may hold a NaN or
        // infinite level.
        EXPECT_TRUE (std::isfinite (bins[90]) && std::isfinite (bins[179]));
    }
}
