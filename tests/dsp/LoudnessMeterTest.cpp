// Edge cases of the loudness meter: markers, silence, reference tones, the timing of the first
// integrated and range values, true-peak basics, mono blocks, histogram ends and odd sample rates.

#include "tests/dsp/LoudnessMeterTestSignals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace loudness_test;

namespace
{
    constexpr float silenceLufs = -120.691f; // 10 log10 (1e-12) - 0.691

    std::string rateName (const ::testing::TestParamInfo<double>& info)
    {
        return std::to_string ((int) info.param) + "Hz";
    }

    void expectMarkers (const LoudnessMeter& m)
    {
        EXPECT_EQ (m.momentaryLufs.load(), -100.0f);
        EXPECT_EQ (m.shortTermLufs.load(), -100.0f);
        EXPECT_EQ (m.integratedLufs.load(), -100.0f);
        EXPECT_EQ (m.maxMomentaryLufs.load(), -100.0f);
        EXPECT_EQ (m.maxShortTermLufs.load(), -100.0f);
        EXPECT_EQ (m.truePeak.load(), 0.0f);
        EXPECT_EQ (m.loudnessRange.load(), LoudnessMeter::noLoudnessRange);
    }
}

class LoudnessMeterAtRate : public ::testing::TestWithParam<double>
{
protected:
    double fs = GetParam();
    std::unique_ptr<LoudnessMeter> meter = std::make_unique<LoudnessMeter>();

    void SetUp() override { meter->prepare (fs); }
};

TEST_P (LoudnessMeterAtRate, PrepareClearsEveryResultToItsMarker)
{
    expectMarkers (*meter);

    const auto tone = toneSequence ({ { 5.0, -20.0 } }, fs);
    feed (*meter, tone, &tone, 512);
    EXPECT_GT (meter->integratedLufs.load(), -100.0f);

    meter->prepare (fs);
    expectMarkers (*meter);
}

TEST_P (LoudnessMeterAtRate, SilenceSettlesAtTheFloorWithoutEnteringTheStatistics)
{
    const std::vector<float> silence ((size_t) samplesFor (5.0, fs), 0.0f);
    feed (*meter, silence, &silence, 441);

    EXPECT_NEAR (meter->momentaryLufs.load(), silenceLufs, 1e-3);
    EXPECT_NEAR (meter->shortTermLufs.load(), silenceLufs, 1e-3);
    EXPECT_EQ (meter->integratedLufs.load(), -100.0f);
    EXPECT_EQ (meter->maxMomentaryLufs.load(), -100.0f);
    EXPECT_EQ (meter->loudnessRange.load(), LoudnessMeter::noLoudnessRange);
    EXPECT_EQ (meter->truePeak.load(), 0.0f);
}

TEST_P (LoudnessMeterAtRate, EmptyBlockRepublishesMomentaryAndShortTerm)
{
    const float sample = 0.0f;
    meter->process (&sample, nullptr, 0);
    EXPECT_NEAR (meter->momentaryLufs.load(), silenceLufs, 1e-3);
    EXPECT_NEAR (meter->shortTermLufs.load(), silenceLufs, 1e-3);
    EXPECT_EQ (meter->integratedLufs.load(), -100.0f);
}

TEST_P (LoudnessMeterAtRate, FullScale997HzSineReadsZeroInStereoAndMinus3InMono)
{
    const auto tone = toneSequence ({ { 1.0, 0.0 } }, fs, 997.0);
    const int windowFull = samplesFor (0.4, fs);

    feed (*meter, tone, &tone, 64, [&] (int fed)
    {
        if (fed >= windowFull)
        {
            ASSERT_NEAR (meter->momentaryLufs.load(), 0.0, 0.01) << "after " << fed << " samples";
        }
    });

    LoudnessMeter mono;
    mono.prepare (fs);
    feed (mono, tone, nullptr, 64, [&] (int fed)
    {
        if (fed >= windowFull)
        {
            ASSERT_NEAR (mono.momentaryLufs.load(), -3.01, 0.01) << "after " << fed << " samples";
        }
    });
}

TEST_P (LoudnessMeterAtRate, IntegratedAppearsAtTheFirstHopWithAFullMomentaryWindow)
{
    // 400 ms after prepare for rates that are multiples of 10 Hz.
    const int firstBlock = samplesFor (0.4, fs);
    const auto tone = toneSequence ({ { 0.5, -23.0 } }, fs);

    feed (*meter, tone, &tone, 1, [&] (int fed)
    {
        if (fed < firstBlock)
        {
            ASSERT_EQ (meter->integratedLufs.load(), -100.0f) << "after " << fed << " samples";
        }
        else if (fed == firstBlock)
        {
            EXPECT_NEAR (meter->integratedLufs.load(), -23.0, 0.1);
        }
    });
}

TEST_P (LoudnessMeterAtRate, ProgrammeBelowTheAbsoluteGateNeverCounts)
{
    const auto tone = toneSequence ({ { 3.0, -75.0 } }, fs);
    feed (*meter, tone, &tone, 512);
    EXPECT_EQ (meter->integratedLufs.load(), -100.0f);
    EXPECT_NEAR (meter->momentaryLufs.load(), -75.0, 0.1);
}

TEST_P (LoudnessMeterAtRate, RangeNeedsTwentyShortTermValuesFromThreeSecondsOn)
{
    // A tone rising 2 dB a second: every short-term value differs, so the range shows as soon as it exists.
    // The first value enters at 3.0 s, the 20th at 4.9 s.
    const int twentieth = samplesFor (4.9, fs);
    std::vector<ToneSegment> ramp;
    for (int i = 0; i < 600; ++i)
        ramp.push_back ({ 0.01, -40.0 + 0.02 * i });
    const auto tone = toneSequence (ramp, fs);

    feed (*meter, tone, &tone, 1, [&] (int fed)
    {
        if (fed < twentieth)
        {
            ASSERT_EQ (meter->loudnessRange.load(), LoudnessMeter::noLoudnessRange) << "after " << fed << " samples";
        }
        else if (fed == twentieth)
        {
            EXPECT_NEAR (meter->loudnessRange.load(), 0.85 * 1.9 * 2.0, 0.3);
        }
    }, 0, twentieth + 1);
}

TEST_P (LoudnessMeterAtRate, SteadyToneKeepsTheRangeAtMostOneBin)
{
    const auto tone = toneSequence ({ { 10.0, -20.0 } }, fs);
    feed (*meter, tone, &tone, 4096);
    EXPECT_LE (meter->loudnessRange.load(), 0.1f + 1e-6f);
}

TEST_P (LoudnessMeterAtRate, SingleFullScaleSampleReadsExactlyOne)
{
    for (int position : { 0, 511, 512, 1000 })
    {
        SCOPED_TRACE ("impulse at " + std::to_string (position));
        meter->prepare (fs);
        std::vector<float> x (2048, 0.0f);
        x[(size_t) position] = 1.0f;
        const std::vector<float> silence (x.size(), 0.0f);
        feed (*meter, x, &silence, 512);
        EXPECT_EQ (meter->truePeak.load(), 1.0f);
    }
}

TEST_P (LoudnessMeterAtRate, QuarterRateSineBetweenItsSamplesPeaksAbove)
{
    // Samples all +-0.7071 of a full-scale sine at fs/4; the half-way phase finds the crest in between,
    // scaled by that phase's gain at a quarter of the rate (sum of h2[j] cos (pi/2 (j - 5.5)) = 0.99957).
    const auto x = fadedSine (fs, 4.0, 1.0, 45.0, 0.5);
    feed (*meter, x, &x, 441);
    EXPECT_NEAR (meter->truePeak.load(), 0.99957, 2e-4);
    EXPECT_GT (meter->truePeak.load(), 0.7072f * 1.4f);
}

TEST_P (LoudnessMeterAtRate, MonoBlockFeedsBothPeakLinesAndOnlyTheLeftEnergy)
{
    // The mono block ends on a large sample so the next stereo block's peak depends on both delay lines.
    auto first = fadedSine (fs, 4.0, 0.5, 45.0, 0.2);
    first.back() = 0.9f;
    const auto second = fadedSine (fs, 4.0, 0.9, 135.0, 0.2);
    const int n = (int) first.size();

    LoudnessMeter stereo;
    stereo.prepare (fs);
    stereo.process (first.data(), first.data(), n);
    meter->process (first.data(), nullptr, n);
    EXPECT_EQ (meter->truePeak.load(), stereo.truePeak.load());
    EXPECT_NEAR (meter->momentaryLufs.load(), stereo.momentaryLufs.load() - 3.0103, 0.005);

    const std::vector<float> silent (second.size(), 0.0f);
    stereo.process (second.data(), second.data(), (int) second.size());
    meter->process (second.data(), second.data(), (int) second.size());
    EXPECT_EQ (meter->truePeak.load(), stereo.truePeak.load());
}

TEST_P (LoudnessMeterAtRate, LoudnessBeyondTheHistogramsCountsInTheTopBins)
{
    // +20 LUFS gating blocks land in the top gating bin (+9.9 LUFS).
    const auto loud = toneSequence ({ { 2.0, 20.0 } }, fs);
    feed (*meter, loud, &loud, 512);
    EXPECT_NEAR (meter->integratedLufs.load(), 9.9, 1e-4);

    // Short-term values at +6 LUFS land in the top range bin (-0.1 LUFS): the range spans -10.0 .. -0.1.
    meter->prepare (fs);
    const auto steps = toneSequence ({ { 20.0, 6.0 }, { 20.0, -10.0 } }, fs);
    feed (*meter, steps, &steps, 512);
    EXPECT_NEAR (meter->loudnessRange.load(), 9.9, 0.15);
}

INSTANTIATE_TEST_SUITE_P (Rates, LoudnessMeterAtRate, ::testing::Values (44100.0, 48000.0, 96000.0), rateName);

TEST (LoudnessMeter, VeryLowSampleRatesKeepWindowsAndHopsOfAtLeastOneSample)
{
    for (double fs : { 1.0, 2.0, 5.0 })
    {
        SCOPED_TRACE ("rate " + std::to_string (fs));
        LoudnessMeter m;
        m.prepare (fs);
        const std::vector<float> silence (100, 0.0f);
        feed (m, silence, &silence, 3);
        EXPECT_NEAR (m.momentaryLufs.load(), silenceLufs, 1e-3);
        EXPECT_NEAR (m.shortTermLufs.load(), silenceLufs, 1e-3);
        EXPECT_EQ (m.integratedLufs.load(), -100.0f);
    }
}
