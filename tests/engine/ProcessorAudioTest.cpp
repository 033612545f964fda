/*
 * Tests the audio path of OrvantAudioProcessor::processBlock. Default settings leave audio
 * bit-identical for mono and stereo at several block sizes. Channel mode rewrites only a stereo
 * pair, and dim and output gain are applied as a single product. The analysis ring is fed after
 * input gain and before the monitoring controls, and peak levels decay once per block. Further
 * checks cover prepareToPlay's ring sizing and peak reset, the bus layouts that are accepted, and
 * the processor's fixed answers.
 */
#include "support/ProcessorFixture.h"

#include <random>

namespace
{
// Noise that is the same for a given seed (mt19937, uniform in -1..1), so a block can be copied
// and compared exactly.
juce::AudioBuffer<float> noiseBuffer (int channels, int samples, unsigned seed = 1)
{
    juce::AudioBuffer<float> b (channels, samples);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, d (rng));
    return b;
}

// The processor takes no MIDI, so an empty MIDI buffer is enough.
void process (OrvantAudioProcessor& p, juce::AudioBuffer<float>& b)
{
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
}

// Reads the newest n samples of both ring channels and returns the left one, or the right one when
// asked.
std::vector<float> ringTail (OrvantAudioProcessor& p, int n, bool right = false)
{
    std::vector<float> l ((size_t) n), r ((size_t) n);
    p.analysisRing.readLatest (l.data(), r.data(), n, 0);
    return right ? r : l;
}
} // namespace

struct PassThroughCase
{
    int channels, blockSize;
};

class ProcessorPassThrough : public ::testing::TestWithParam<PassThroughCase> {};

// memcmp checks every bit, not just closeness. Three blocks with different seeds also cover state
// carried from one block to the next.
TEST_P (ProcessorPassThrough, DefaultsLeaveAudioBitIdentical)
{
    const auto c = GetParam();
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, c.blockSize);

    for (int block = 0; block < 3; ++block)
    {
        auto buffer = noiseBuffer (c.channels, c.blockSize, (unsigned) block + 1);
        const auto original = buffer;
        process (p, buffer);
        for (int ch = 0; ch < c.channels; ++ch)
            ASSERT_EQ (0, std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch),
                                       sizeof (float) * (size_t) c.blockSize))
                << "channel " << ch << " block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P (Blocks, ProcessorPassThrough,
                          ::testing::Values (PassThroughCase { 2, 1 }, PassThroughCase { 2, 64 },
                                             PassThroughCase { 2, 512 }, PassThroughCase { 2, 4096 },
                                             PassThroughCase { 1, 1 }, PassThroughCase { 1, 64 },
                                             PassThroughCase { 1, 512 }, PassThroughCase { 1, 4096 }),
                          [] (const auto& info)
                          {
                              return (info.param.channels == 2 ? std::string ("stereo_") : std::string ("mono_"))
                                     + std::to_string (info.param.blockSize);
                          });

struct ChannelModeCase
{
    const char* name;
    int mode;
    float out0, out1;
};

class ProcessorChannelMode : public ::testing::TestWithParam<ChannelModeCase> {};

TEST_P (ProcessorChannelMode, RewritesThePair)
{
    const auto c = GetParam();
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, 16);
    setPlain (p, ParamIds::channelMode, (float) c.mode);

    juce::AudioBuffer<float> b (2, 16);
    for (int i = 0; i < 16; ++i)
    {
        b.setSample (0, i, 1.0f);
        b.setSample (1, i, 0.5f);
    }
    process (p, b);
    EXPECT_FLOAT_EQ (b.getSample (0, 7), c.out0);
    EXPECT_FLOAT_EQ (b.getSample (1, 7), c.out1);
}

INSTANTIATE_TEST_SUITE_P (Modes, ProcessorChannelMode,
                          ::testing::Values (ChannelModeCase { "Stereo", 0, 1.0f, 0.5f },
                                             ChannelModeCase { "Mid", 1, 0.75f, 0.75f },
                                             ChannelModeCase { "Side", 2, 0.25f, -0.25f },
                                             ChannelModeCase { "Left", 3, 1.0f, 1.0f },
                                             ChannelModeCase { "Right", 4, 0.5f, 0.5f }),
                          [] (const auto& info) { return std::string (info.param.name); });

// Side mode on a mono block leaves the sample exactly as it was.
TEST (Processor, ChannelModeIsNotAppliedToMono)
{
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, 8);
    setPlain (p, ParamIds::channelMode, 2.0f);
    juce::AudioBuffer<float> b (1, 8);
    b.clear();
    b.setSample (0, 3, 0.75f);
    process (p, b);
    EXPECT_EQ (b.getSample (0, 3), 0.75f);
}

// A dim of 6 dB scales by 10^(-6/20) ≈ 0.50119. With -6 dB output gain added, exact equality holds
// only if each sample is multiplied once by the product of both gains; two separate
// multiplications could round differently.
TEST (Processor, DimAndOutputGainAreAppliedAsOneProduct)
{
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    setPlain (p, ParamIds::dim, 1.0f);
    setPlain (p, ParamIds::dimAmount, 6.0f);

    auto b = noiseBuffer (2, 64);
    const auto in = b;
    process (p, b);
    EXPECT_NEAR (b.getSample (0, 10) / in.getSample (0, 10), 0.50119f, 1e-5f);

    setPlain (p, ParamIds::outputGain, -6.0f);
    b = in;
    process (p, b);
    const float product = juce::Decibels::decibelsToGain (-6.0f) * juce::Decibels::decibelsToGain (-6.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (b.getSample (ch, i), in.getSample (ch, i) * product) << "one multiplication by d x o";
}

// The ring must hold the input times the 6 dB gain (about 1.9953) exactly, while the output also
// went through side mode, dim and output gain, so the two differ.
TEST (Processor, AnalysisTapSitsAfterInputGainAndBeforeMonitoring)
{
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, 32);
    setPlain (p, ParamIds::inputGain, 6.0f);
    setPlain (p, ParamIds::channelMode, 2.0f);
    setPlain (p, ParamIds::dim, 1.0f);
    setPlain (p, ParamIds::outputGain, -6.0f);

    auto b = noiseBuffer (2, 32);
    const auto in = b;
    process (p, b);

    const float g = juce::Decibels::decibelsToGain (6.0f);
    const auto l = ringTail (p, 32), r = ringTail (p, 32, true);
    for (int i = 0; i < 32; ++i)
    {
        ASSERT_EQ (l[(size_t) i], in.getSample (0, i) * g);
        ASSERT_EQ (r[(size_t) i], in.getSample (1, i) * g);
    }
    EXPECT_NE (b.getSample (0, 0), l[0]) << "the audio itself went through the monitoring controls";
}

// A mono block is copied into the right ring channel too. Both peaks take the largest magnitude,
// |-0.6| = 0.6.
TEST (Processor, MonoBlockFeedsLeftIntoBothRingChannelsAndPeaks)
{
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, 4);
    juce::AudioBuffer<float> b (1, 4);
    const float v[] = { 0.1f, -0.6f, 0.2f, 0.3f };
    for (int i = 0; i < 4; ++i)
        b.setSample (0, i, v[i]);
    process (p, b);

    EXPECT_EQ (ringTail (p, 4, true), std::vector<float> (v, v + 4));
    EXPECT_FLOAT_EQ (p.peakLevel[0].load(), 0.6f);
    EXPECT_FLOAT_EQ (p.peakLevel[1].load(), 0.6f);
}

// Peaks fall by a factor of 0.85 per block: 1.0, then 0.85, then 0.7225. An empty block still
// decays, giving 0.614125, and a louder sample (0.9) replaces the decayed value at once.
TEST (Processor, PeaksDecayPerBlockAndJumpToLouderBlocks)
{
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, 8);
    juce::AudioBuffer<float> b (2, 8);
    b.clear();
    b.setSample (0, 2, -1.0f);
    b.setSample (1, 5, 0.5f);
    process (p, b);
    EXPECT_FLOAT_EQ (p.peakLevel[0].load(), 1.0f);
    EXPECT_FLOAT_EQ (p.peakLevel[1].load(), 0.5f);

    b.clear();
    process (p, b);
    EXPECT_FLOAT_EQ (p.peakLevel[0].load(), 0.85f);
    process (p, b);
    EXPECT_FLOAT_EQ (p.peakLevel[0].load(), 0.7225f);

    juce::AudioBuffer<float> empty (2, 0);
    process (p, empty);
    EXPECT_FLOAT_EQ (p.peakLevel[0].load(), 0.7225f * 0.85f) << "an empty block still decays";

    b.setSample (0, 0, 0.9f);
    process (p, b);
    EXPECT_FLOAT_EQ (p.peakLevel[0].load(), 0.9f);
}

// The ring holds 524288 samples and the analysis rate reads 48000 before any prepare. A 44100 Hz,
// 512-sample prepare keeps that size, while a 96000 Hz, 200000-sample prepare grows it to 1048576.
// Prepare also clears the peaks.
TEST (Processor, PrepareSizesTheRingAndResetsPeaks)
{
    OrvantAudioProcessor p;
    EXPECT_EQ (p.analysisRing.capacity, 524288);
    EXPECT_EQ (p.analysisSampleRate.load(), 48000.0);

    p.peakLevel[0] = 0.5f;
    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.analysisRing.capacity, 524288);
    EXPECT_EQ (p.analysisSampleRate.load(), 44100.0);
    EXPECT_EQ (p.peakLevel[0].load(), 0.0f);

    p.prepareToPlay (96000.0, 200000);
    EXPECT_EQ (p.analysisRing.capacity, 1048576);
    EXPECT_EQ (p.analysisSampleRate.load(), 96000.0);
}

TEST (Processor, BusLayoutRule)
{
    OrvantAudioProcessor p;
    using S = juce::AudioChannelSet;
    struct Case { S in, out; bool ok; };
    const Case cases[] = {
        { S::stereo(), S::stereo(), true }, { S::mono(), S::mono(), true },
        { S::mono(), S::stereo(), false }, { S::stereo(), S::mono(), false },
        { S::disabled(), S::stereo(), false }, { S::create5point1(), S::create5point1(), false },
        { S::disabled(), S::disabled(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        SCOPED_TRACE (c.in.getDescription() + " -> " + c.out.getDescription());
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.ok);
    }
}

// Fixed answers: no MIDI in or out, no tail, one program named "Default", and an editor.
TEST (Processor, FixedAnswers)
{
    OrvantAudioProcessor p;
    EXPECT_EQ (p.getName(), "Orvanta Suite");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_TRUE (p.hasEditor());
}
