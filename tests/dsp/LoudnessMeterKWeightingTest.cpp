// The meter's filters against ITU-R BS.1770-4: the K-weighting table at 48 kHz, its response at other
// rates, and the true-peak interpolator's taps.

#include "engine/dsp/KWeighting.h"
#include "engine/dsp/TruePeakInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

namespace
{
    // Evaluates the biquad's response on the unit circle: z1 is e^(-jω) with ω = 2π f / fs,
    // standing for z^-1, and z2 for z^-2, so the ratio of the two polynomials is the complex gain.
    // At f = 0 both are 1, giving (b0 + b1 + b2) / (1 + a1 + a2).
    double magnitudeDb (const Biquad& q, double frequency, double sampleRate)
    {
        const auto z1 = std::polar (1.0, -2.0 * 3.14159265358979323846 * frequency / sampleRate);
        const auto z2 = z1 * z1;
        return 20.0 * std::log10 (std::abs ((q.b0 + q.b1 * z1 + q.b2 * z2) / (1.0 + q.a1 * z1 + q.a2 * z2)));
    }

    // In dB the magnitudes of two cascaded stages add, so this sum is the gain of the full
    // K-weighting curve, shelf followed by high-pass.
    double kWeightingDb (double frequency, double sampleRate)
    {
        return magnitudeDb (KWeighting::designShelf (sampleRate), frequency, sampleRate)
               + magnitudeDb (KWeighting::designHighPass (sampleRate), frequency, sampleRate);
    }
}

// Checks the 48 kHz coefficients against the standard's table to 1e-9; the high-pass numerator 1,
// -2, 1 puts a double zero at z = 1, which is 0 Hz.
TEST (KWeighting, ReproducesTheStandardsTableAt48kHz)
{
    const auto shelf = KWeighting::designShelf (48000.0);
    EXPECT_NEAR (shelf.b0, 1.53512485958697, 1e-9);
    EXPECT_NEAR (shelf.b1, -2.69169618940638, 1e-9);
    EXPECT_NEAR (shelf.b2, 1.19839281085285, 1e-9);
    EXPECT_NEAR (shelf.a1, -1.69065929318241, 1e-9);
    EXPECT_NEAR (shelf.a2, 0.73248077421585, 1e-9);

    const auto highPass = KWeighting::designHighPass (48000.0);
    EXPECT_DOUBLE_EQ (highPass.b0, 1.0);
    EXPECT_DOUBLE_EQ (highPass.b1, -2.0);
    EXPECT_DOUBLE_EQ (highPass.b2, 1.0);
    EXPECT_NEAR (highPass.a1, -1.99004745483398, 1e-9);
    EXPECT_NEAR (highPass.a2, 0.99007225036621, 1e-9);
}

class KWeightingAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (KWeightingAtRate, KeepsTheResponseOf48kHz)
{
    const double fs = GetParam();

    // Shelf: unity at 0 Hz, +4 dB high up; high-pass: nothing at 0 Hz.
    EXPECT_NEAR (magnitudeDb (KWeighting::designShelf (fs), 0.0, fs), 0.0, 1e-9);
    // 0.45 fs stays below Nyquist at every rate; the looser 0.1 dB tolerance allows for the
    // bilinear warping that grows towards Nyquist.
    EXPECT_NEAR (magnitudeDb (KWeighting::designShelf (fs), 0.45 * fs, fs), 3.99984385397, 0.1);
    const auto hp = KWeighting::designHighPass (fs);
    // A numerator summing to zero means zero gain at 0 Hz; checking the coefficients avoids log10
    // (0) inside magnitudeDb.
    EXPECT_NEAR (hp.b0 + hp.b1 + hp.b2, 0.0, 1e-15);

    // Below the warped region the response matches 48 kHz closely.
    for (double f : { 20.0, 50.0, 100.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0 })
    {
        SCOPED_TRACE ("frequency " + std::to_string (f));
        // The tolerance widens above 2 kHz, where the rates' frequency warping begins to differ.
        EXPECT_NEAR (kWeightingDb (f, fs), kWeightingDb (f, 48000.0), f <= 2000.0 ? 0.01 : 0.1);
    }

    // Near 1 kHz the filter adds about the 0.691 dB that the loudness formula takes away.
    EXPECT_NEAR (kWeightingDb (1000.0, fs), 0.691, 0.015);
}

INSTANTIATE_TEST_SUITE_P (Rates, KWeightingAtRate, ::testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                          [] (const auto& info) { return std::to_string ((int) info.param) + "Hz"; });

TEST (TruePeakInterpolator, BesselI0MatchesKnownValues)
{
    EXPECT_DOUBLE_EQ (TruePeakInterpolator::besselI0 (0.0), 1.0);
    EXPECT_NEAR (TruePeakInterpolator::besselI0 (1.0), 1.2660658777520082, 1e-13);
    // I0 (9) is about 1094, so the check is on the ratio, making 1e-13 a relative tolerance.
    EXPECT_NEAR (TruePeakInterpolator::besselI0 (9.0) / 1093.5883545113745, 1.0, 1e-13);
}

TEST (TruePeakInterpolator, PhasesAreUnityGainWithTheExpectedShape)
{
    TruePeakInterpolator ip;
    ip.buildTaps();

    for (int p = 0; p < TruePeakInterpolator::numPhases; ++p)
    {
        SCOPED_TRACE ("phase " + std::to_string (p));
        double sum = 0.0;
        for (int j = 0; j < TruePeakInterpolator::numTaps; ++j)
            sum += ip.tap (p, j);
        // Taps of each phase summing to 1 give every fractional position unity gain at 0 Hz, so a
        // constant signal reads the same between samples as on them.
        EXPECT_NEAR (sum, 1.0, 1e-14);
    }

    // Phase 0 passes the sample five taps back; phase 2 is the symmetric half-way interpolator.
    for (int j = 0; j < TruePeakInterpolator::numTaps; ++j)
        EXPECT_NEAR (ip.tap (0, j), j == 5 ? 1.0 : 0.0, 1e-15);

    // The 12 half-way taps are symmetric, tap j equal to tap 11 - j, as a half-sample delay needs.
    const double half[] = { -0.000053, 0.002060, -0.013294, 0.050554, -0.153901, 0.614634,
                            0.614634, -0.153901, 0.050554, -0.013294, 0.002060, -0.000053 };
    for (int j = 0; j < TruePeakInterpolator::numTaps; ++j)
    {
        EXPECT_NEAR (ip.tap (2, j), half[j], 5e-7) << "tap " << j;
        // Phases 1 and 3 are time-reversed copies of each other, checked tap by tap.
        EXPECT_NEAR (ip.tap (1, j), ip.tap (3, TruePeakInterpolator::numTaps - 1 - j), 1e-15) << "tap " << j;
    }
}
