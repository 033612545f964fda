/*
 * Tests the correlation coefficient of a stereo window and its per-frame smoothing. Signal cases,
 * built at three sample rates, fix the coefficient for identical, inverted, rescaled, silent,
 * tiny, quadrature, 120-degree and independent-noise input, each within a tolerance and never
 * beyond magnitude 1. The smoothing tests pin the step size, settling, and recovery after a window
 * with infinite samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/dsp/Correlation.h"
#include "tests/dsp/GoniometerSignals.h"

using namespace gonio_signals;

namespace
{
// The length every case's signal is built with and the number of samples the coefficient reads.
constexpr int window = 2048;

struct CorrelationCase
{
    std::string name;
    double sampleRate;
    std::function<Stereo (double fs)> make;
    float expected;
    float tolerance;
};

std::string caseName (const testing::TestParamInfo<CorrelationCase>& info)
{
    // Appends the rate in whole hertz, as in IdenticalMusic_44100, so each case name is unique
    // across the three rates.
    return info.param.name + "_" + std::to_string ((int) info.param.sampleRate);
}

class CorrelationOfSignals : public testing::TestWithParam<CorrelationCase> {};

std::vector<CorrelationCase> cases()
{
    std::vector<CorrelationCase> out;
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        out.push_back ({ "IdenticalMusic", fs, [] (double f) { auto m = musicLike (window, f); return Stereo { m.left, m.left }; }, 1.0f, 1e-6f });
        out.push_back ({ "InvertedMusic", fs, [] (double f) { auto m = musicLike (window, f); return Stereo { m.left, scaled (m.left, -1.0f) }; }, -1.0f, 1e-6f });
        // Scaling one side by 7 leaves +1: the coefficient compares shape, not level.
        out.push_back ({ "LouderRightOnly", fs, [] (double f) { auto s = sine (440.0, 0.1, window, f); return Stereo { s, scaled (s, 7.0f) }; }, 1.0f, 1e-6f });
        // A silent side must read exactly 0 (tolerance 0) rather than an undefined ratio.
        out.push_back ({ "SilentRight", fs, [] (double f) { return Stereo { sine (440.0, 0.5, window, f), std::vector<float> (window) }; }, 0.0f, 0.0f });
        out.push_back ({ "SilentLeft", fs, [] (double f) { return Stereo { std::vector<float> (window), sine (440.0, 0.5, window, f) }; }, 0.0f, 0.0f });
        out.push_back ({ "Silence", fs, [] (double) { return Stereo { std::vector<float> (window), std::vector<float> (window) }; }, 0.0f, 0.0f });
        // Below the 1e-9 floor of the denominator: reads 0, not the +1 its shape would give.
        out.push_back ({ "IdenticalWhisper", fs, [] (double f) { auto s = sine (440.0, 1e-7, window, f); return Stereo { s, s }; }, 0.0f, 0.0f });
        // Sine against cosine: orthogonal up to the part-period at the window's end.
        out.push_back ({ "Quadrature", fs, [] (double f) { return Stereo { sine (1000.0, 0.5, window, f), sine (1000.0, 0.5, window, f, M_PI / 2) }; }, 0.0f, 0.01f });
        // 120 degrees apart over whole periods: cos 120 = -0.5.
        out.push_back ({ "Phase120", fs, [] (double f) { const double fr = 32.0 * f / window; return Stereo { sine (fr, 0.5, window, f), sine (fr, 0.5, window, f, 2.0 * M_PI / 3.0) }; }, -0.5f, 1e-5f });
        // Independent noises barely correlate.
        out.push_back ({ "IndependentNoise", fs, [] (double) {
                            // Seeds 11 and 97 give two different pink streams; tolerance 0.25
                            // allows their chance correlation over 2048 samples.
                            PinkNoise a (11), b (97);
                            Stereo s { std::vector<float> (window), std::vector<float> (window) };
                            for (int i = 0; i < window; ++i) { s.left[(size_t) i] = a.next(); s.right[(size_t) i] = b.next(); }
                            return s; }, 0.0f, 0.25f });
    }
    return out;
}
} // namespace

TEST_P (CorrelationOfSignals, MatchesTheSignalsPhaseRelation)
{
    const auto& c = GetParam();
    const auto s = c.make (c.sampleRate);
    // The check below applies to every case: float rounding may push the magnitude past 1 by at
    // most 1e-6.
    const float r = correlationCoefficient (s.left.data(), s.right.data(), window);
    EXPECT_NEAR (r, c.expected, c.tolerance);
    EXPECT_LE (std::abs (r), 1.0f + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (Correlation, CorrelationOfSignals, testing::ValuesIn (cases()), caseName);

TEST (CorrelationSmoothing, MovesAFifthOfTheWayPerFrame)
{
    // Each step covers a fifth of the remaining gap. From 0 toward 1 that is 0.2, then 0.2 + 0.8 *
    // 0.2 = 0.36, then 0.36 + 0.64 * 0.2 = 0.488.
    const float expectedUp[] = { 0.2f, 0.36f, 0.488f, 0.5904f, 0.67232f };
    float c = 0.0f;
    for (float e : expectedUp)
    {
        c = smoothCorrelation (c, 1.0f);
        EXPECT_NEAR (c, e, 1e-6f);
    }

    float d = 0.0f;
    for (float e : expectedUp)
    {
        d = smoothCorrelation (d, -1.0f);
        EXPECT_NEAR (d, -e, 1e-6f);
    }
}

TEST (CorrelationSmoothing, SettlesOnTheCoefficientAndBackToZero)
{
    float c = 0.0f;
    // After 120 steps about 0.8^120, roughly 2e-12, of the gap is left, well inside the tolerance
    // in both directions.
    for (int i = 0; i < 120; ++i)
        c = smoothCorrelation (c, -0.5f);
    EXPECT_NEAR (c, -0.5f, 1e-6f);

    for (int i = 0; i < 120; ++i)
        c = smoothCorrelation (c, 0.0f);
    EXPECT_NEAR (c, 0.0f, 1e-6f);
}

TEST (CorrelationNonFinite, InfiniteSamplesReadZeroAndSmoothingRecovers)
{
    std::vector<float> l (64, 0.5f), r (64, 0.5f);
    // One infinite sample in each channel makes the window's sums non-finite, and the coefficient
    // must still come out as 0.
    l[3] = std::numeric_limits<float>::infinity();
    r[3] = std::numeric_limits<float>::infinity();
    const float c = correlationCoefficient (l.data(), r.data(), 64);
    EXPECT_EQ (c, 0.0f);

    float smoothed = smoothCorrelation (0.0f, c);
    l[3] = r[3] = 0.5f;
    // The restored window holds identical constant channels, and the expected 0.2 needs them to
    // read +1. So the coefficient does not remove the mean, and a zero from the bad window leaves
    // the smoothed state usable.
    smoothed = smoothCorrelation (smoothed, correlationCoefficient (l.data(), r.data(), 64));
    EXPECT_FLOAT_EQ (smoothed, 0.2f) << "the next clean window moves the reading again";
}
