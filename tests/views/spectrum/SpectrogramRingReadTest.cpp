// The spectrogram's transforms read from the ring as from the mixed block, bit for bit.
#include "SpectrumTestSupport.h"

#include "support/FloatBits.h"
#include "views/spectrum/SpectrogramAnalyser.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"

namespace
{
// Each case gives a channel mode, handed both to monoMix and to the ring analysis, and the write
// counter the ring starts from.
struct SpectrogramRingCase
{
    const char* name;
    int mode;              // "channelMode"
    std::uint32_t startAt; // the ring's counter before the first write
};

class SpectrogramRingTest : public ::testing::TestWithParam<SpectrogramRingCase>
{
};

TEST_P (SpectrogramRingTest, RingReadEqualsTheMixedBlockBitForBit)
{
    const auto& c = GetParam();
    AnalysisRing ring;
    ring.prepare (65536);
    // The ring starts counting at the case's value, so the last case runs the writes and reads
    // from a high counter instead of zero.
    ring.setWritePosForTesting (c.startAt);
    // A fixed seed means every case and every run writes the same noise.
    std::mt19937 rng (4);
    std::normal_distribution<float> gauss (0.0f, 0.2f);
    std::vector<float> l (1000), r (1000);
    for (int block = 0; block < 40; ++block)
    {
        for (size_t i = 0; i < l.size(); ++i)
        {
            // Time comes from the absolute sample index, block times 1000 plus i, so both sines
            // run on without a jump across the 40 pushes.
            const auto t = (double) (block * 1000 + (int) i) / 48000.0;
            l[i] = gauss (rng) + 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * t);
            r[i] = gauss (rng) - 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 3000.0 * t);
        }
        ring.push (l.data(), r.data(), 1000);
    }
    // This is the reference path: read the newest blockSize samples of each channel, mix them in
    // the test, and analyse the mixed block.
    std::vector<float> left (SpectrogramAnalyser::blockSize), right (SpectrogramAnalyser::blockSize), mono (SpectrogramAnalyser::blockSize);
    ring.readLatest (left.data(), right.data(), SpectrogramAnalyser::blockSize, 0);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = monoMix (c.mode, left[i], right[i]);

    SpectrogramAnalyser fromBlock, fromRing;
    fromBlock.prepare (48000.0);
    fromRing.prepare (48000.0);
    fromBlock.analyse (mono.data(), 48000.0);
    // The other path hands the ring and the mode to the analyser, which reads and mixes for
    // itself; every resolution must then match in power, dB and kinds.
    fromRing.analyse (ring, c.mode, 48000.0);
    for (int res = 0; res < SpectrogramAnalyser::numResolutions; ++res)
    {
        const auto& a = fromBlock.resolutions[res];
        const auto& b = fromRing.resolutions[res];
        for (size_t k = 0; k < a.power.size(); ++k)
            ASSERT_EQ (bits (a.power[k]), bits (b.power[k])) << "resolution " << res << " bin " << k;
        for (size_t k = 0; k < a.magnitudesDb.size(); ++k)
            ASSERT_EQ (bits (a.magnitudesDb[k]), bits (b.magnitudesDb[k])) << "resolution " << res << " bin " << k;
        EXPECT_EQ (a.kinds, b.kinds) << "resolution " << res;
    }
    EXPECT_GT (std::max (fromRing.blendedLevel (440.0f), fromRing.blendedLevel (3000.0f)), -40.0f); // a tone to read
}

INSTANTIATE_TEST_SUITE_P (Modes, SpectrogramRingTest,
                          ::testing::Values (SpectrogramRingCase { "Mid", 0, 0 }, SpectrogramRingCase { "Side", 2, 0 },
                                             SpectrogramRingCase { "Left", 3, 0 }, SpectrogramRingCase { "Right", 4, 0 },
                                             SpectrogramRingCase { "MidAcrossTheCounterWrap", 1, 0xffff0000u }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
