// Faults the meter must not have: maxima that depend on the host's block size, a statistics reset that
// lets audio from before it into the new measurement, running sums that drift below zero, and a prepare
// that accepts an unusable sample rate.

#include "tests/dsp/LoudnessMeterTestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

using namespace loudness_test;

namespace
{
    std::string rateAndBlockName (const ::testing::TestParamInfo<std::tuple<double, int>>& info)
    {
        return std::to_string ((int) std::get<0> (info.param)) + "Hz_block" + std::to_string (std::get<1> (info.param));
    }

    // Deterministic uniform noise in [-1, 1), the same on every platform.
    std::vector<float> noise (int n, uint32_t seed, float amplitude)
    {
        std::vector<float> out ((size_t) n);
        for (auto& x : out)
        {
            seed = seed * 1664525u + 1013904223u;
            x = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
        }
        return out;
    }
}

class LoudnessMeterBlocks : public ::testing::TestWithParam<std::tuple<double, int>>
{
protected:
    double fs = std::get<0> (GetParam());
    int blockSize = std::get<1> (GetParam());
};

// Maxima come from every sample position: a burst whose window peak falls inside a block still counts.
TEST_P (LoudnessMeterBlocks, MaximaCatchShortBurstsAtAnyBlockSize)
{
    const auto signal = toneSequence ({ { 1.0 + 123.0 / fs, -200.0 }, { 0.4, -20.0 }, { 4.0, -200.0 },
                                        { 3.0, -26.0 }, { 1.0, -200.0 } }, fs);
    LoudnessMeter meter;
    meter.prepare (fs);
    feed (meter, signal, &signal, blockSize);

    EXPECT_NEAR (meter.maxMomentaryLufs.load(), -20.0, 0.1);  // the 400 ms burst
    EXPECT_NEAR (meter.maxShortTermLufs.load(), -26.0, 0.1);  // the 3 s burst

    LoudnessMeter perSample;
    perSample.prepare (fs);
    feed (perSample, signal, &signal, 1);
    EXPECT_FLOAT_EQ (meter.maxMomentaryLufs.load(), perSample.maxMomentaryLufs.load());
    EXPECT_FLOAT_EQ (meter.maxShortTermLufs.load(), perSample.maxShortTermLufs.load());
}

// 30 s at -10 dBFS, a reset, 5 s at -30 dBFS: the new measurement sees only the -30 dBFS part,
// while momentary and short-term loudness carry on as if nothing happened.
TEST_P (LoudnessMeterBlocks, ResetStartsAMeasurementOfOnlyTheAudioAfterIt)
{
    const auto signal = toneSequence ({ { 30.0, -10.0 }, { 5.0, -30.0 } }, fs);
    const int resetAt = samplesFor (30.0, fs);
    const int firstGatingBlock = resetAt + samplesFor (0.4, fs);

    auto meter = std::make_unique<LoudnessMeter>();
    auto twin = std::make_unique<LoudnessMeter>(); // never reset
    meter->prepare (fs);
    twin->prepare (fs);
    feed (*meter, signal, &signal, blockSize, {}, 0, resetAt);
    feed (*twin, signal, &signal, blockSize, {}, 0, resetAt);

    meter->resetStatistics();
    EXPECT_EQ (meter->integratedLufs.load(), -100.0f);
    EXPECT_EQ (meter->maxMomentaryLufs.load(), -100.0f);
    EXPECT_EQ (meter->maxShortTermLufs.load(), -100.0f);
    EXPECT_EQ (meter->truePeak.load(), 0.0f);
    EXPECT_EQ (meter->loudnessRange.load(), LoudnessMeter::noLoudnessRange);
    EXPECT_EQ (meter->momentaryLufs.load(), twin->momentaryLufs.load());
    EXPECT_EQ (meter->shortTermLufs.load(), twin->shortTermLufs.load());

    for (int pos = resetAt; pos < (int) signal.size();)
    {
        const int n = std::min (blockSize, (int) signal.size() - pos);
        meter->process (signal.data() + pos, signal.data() + pos, n);
        twin->process (signal.data() + pos, signal.data() + pos, n);
        pos += n;

        ASSERT_EQ (meter->momentaryLufs.load(), twin->momentaryLufs.load()) << "after " << pos << " samples";
        ASSERT_EQ (meter->shortTermLufs.load(), twin->shortTermLufs.load()) << "after " << pos << " samples";

        if (pos < firstGatingBlock)
        {
            ASSERT_EQ (meter->integratedLufs.load(), -100.0f) << "after " << pos << " samples";
        }
        else
        {
            ASSERT_NEAR (meter->integratedLufs.load(), -30.0, 0.05) << "after " << pos << " samples";
        }
    }

    EXPECT_NEAR (meter->integratedLufs.load(), -30.0, 0.05);
    EXPECT_EQ (meter->loudnessRange.load(), 0.0f);
    EXPECT_NEAR (meter->maxMomentaryLufs.load(), -30.0, 0.1);
    EXPECT_NEAR (meter->maxShortTermLufs.load(), -30.0, 0.1);
    EXPECT_NEAR (toDb (meter->truePeak.load()), -30.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, LoudnessMeterBlocks,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0),
                                              ::testing::Values (1, 441, 1024, 4096)),
                          rateAndBlockName);

// Loud programme, then silence: the running sums' rounding residue must not turn silence into NaN.
TEST (LoudnessMeter, SilenceAfterLongLoudProgrammeReadsAsSilenceNotNaN)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        for (uint32_t seed : { 1u, 2u, 3u, 4u })
        {
            SCOPED_TRACE ("rate " + std::to_string (fs) + ", seed " + std::to_string (seed));
            auto signal = noise (samplesFor (20.0, fs), seed, 10.0f);
            auto right = noise (samplesFor (20.0, fs), seed + 100, 10.0f);
            signal.resize (signal.size() + (size_t) samplesFor (4.0, fs), 0.0f);
            right.resize (signal.size(), 0.0f);

            auto meter = std::make_unique<LoudnessMeter>();
            meter->prepare (fs);
            feed (*meter, signal, &right, 4096);

            // Rounding residue of either sign stays in the sums; below zero it reads as digital silence.
            EXPECT_TRUE (std::isfinite (meter->momentaryLufs.load()));
            EXPECT_TRUE (std::isfinite (meter->shortTermLufs.load()));
            EXPECT_LT (meter->momentaryLufs.load(), -100.0f);
            EXPECT_LT (meter->shortTermLufs.load(), -100.0f);
            EXPECT_TRUE (std::isfinite (meter->integratedLufs.load()));
            EXPECT_TRUE (std::isfinite (meter->loudnessRange.load()));
            EXPECT_TRUE (std::isfinite (meter->maxMomentaryLufs.load()));
        }
    }
}

// A capture stream can report a broken rate; the meter keeps measuring at the rate it has.
TEST (LoudnessMeter, UnusableSampleRatesAreIgnored)
{
    const double fs = 48000.0;
    const auto tone = toneSequence ({ { 2.0, -23.0 } }, fs);
    const int half = (int) tone.size() / 2;

    for (double bad : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE ("rate " + std::to_string (bad));
        LoudnessMeter meter, twin;
        meter.prepare (fs);
        twin.prepare (fs);
        feed (meter, tone, &tone, 512, {}, 0, half);
        feed (twin, tone, &tone, 512, {}, 0, half);

        meter.prepare (bad);
        EXPECT_EQ (meter.integratedLufs.load(), twin.integratedLufs.load());
        EXPECT_EQ (meter.maxMomentaryLufs.load(), twin.maxMomentaryLufs.load());

        feed (meter, tone, &tone, 512, {}, half);
        feed (twin, tone, &tone, 512, {}, half);
        const auto a = readingsOf (meter), b = readingsOf (twin);
        EXPECT_EQ (a.momentary, b.momentary);
        EXPECT_EQ (a.shortTerm, b.shortTerm);
        EXPECT_EQ (a.integrated, b.integrated);
        EXPECT_EQ (a.truePeak, b.truePeak);
        EXPECT_NEAR (a.integrated, -23.0, 0.1);
    }
}

// A block that was being measured when the reset came publishes after the message thread cleared the
// statistics. The maxima and the true peak only ever grow, so without the feeding thread clearing them
// again at the next block such a value would stand for the rest of the measurement.
TEST (LoudnessMeterStale, ValuesPublishedByABlockInFlightAtAResetAreClearedByTheNextBlock)
{
    constexpr double fs = 48000.0;
    auto meter = std::make_unique<LoudnessMeter>();
    meter->prepare (fs);
    const auto loud = toneSequence ({ { 6.0, -10.0 } }, fs);
    feed (*meter, loud, &loud, 480);
    ASSERT_GT (meter->loudnessRange.load(), LoudnessMeter::noLoudnessRange);

    meter->resetStatistics();
    // What the block in flight publishes from the old measurement after the reset.
    meter->integratedLufs = -10.0f;
    meter->maxMomentaryLufs = -10.0f;
    meter->maxShortTermLufs = -10.0f;
    meter->truePeak = 0.3f;
    meter->loudnessRange = 0.0f;

    const std::vector<float> silence (480, 0.0f);
    meter->process (silence.data(), silence.data(), (int) silence.size());
    EXPECT_EQ (meter->integratedLufs.load(), -100.0f);
    EXPECT_EQ (meter->maxMomentaryLufs.load(), -100.0f);
    EXPECT_EQ (meter->maxShortTermLufs.load(), -100.0f);
    EXPECT_EQ (meter->truePeak.load(), 0.0f);
    EXPECT_EQ (meter->loudnessRange.load(), LoudnessMeter::noLoudnessRange);
}
