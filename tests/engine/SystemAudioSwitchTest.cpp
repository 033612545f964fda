/*
 * Tests the switch between host audio and system-audio capture. Under a standalone wrapper,
 * capture starts when the processor is built and then follows the sysAudio state property; under a
 * plugin wrapper the property is kept but never acted on. While capture is active, processBlock
 * still applies channel mode to the host buffer, but only onSystemAudioBlock feeds analysisRing
 * and the peaks, taking the block's rate when that rate is finite and positive. Switching off
 * restores the last host rate from prepareToPlay, or 44100 if there was none. The fakes are set up
 * before each processor is built.
 */
#include "support/ProcessorFixture.h"

namespace
{
// Wraps the given attribute text in a PARAMS root; an empty attribute gives a root with no
// sysAudio property at all.
juce::MemoryBlock blobWithSysAudio (const char* attribute)
{
    return makeBlob (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS ") + attribute + "/>");
}
} // namespace

TEST (SystemAudioSwitch, StandaloneStartsCapturingAndFollowsRestoredState)
{
    ScopedCaptureFactory fake;
    ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
    OrvantAudioProcessor p;

    EXPECT_TRUE (p.systemAudioActive.load());
    ASSERT_NE (p.systemAudio, nullptr);
    EXPECT_TRUE (p.systemAudio->isThreadRunning());
    EXPECT_EQ (p.systemAudio->getThreadName(), "Orvanta System Audio");
    EXPECT_TRUE ((bool) p.apvts.state.getProperty (StateKeys::sysAudio));

    auto off = blobWithSysAudio ("sysAudio=\"0\"");
    p.setStateInformation (off.getData(), (int) off.getSize());
    EXPECT_FALSE (p.systemAudioActive.load());
    EXPECT_EQ (p.systemAudio, nullptr);

    auto absent = blobWithSysAudio ("");
    p.setStateInformation (absent.getData(), (int) absent.getSize());
    EXPECT_TRUE (p.systemAudioActive.load()) << "a missing property means on";
    EXPECT_TRUE ((bool) p.apvts.state.getProperty (StateKeys::sysAudio));
}

TEST (SystemAudioSwitch, PluginNeverActsOnTheProperty)
{
    ScopedCaptureFactory fake;
    ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    OrvantAudioProcessor p;
    EXPECT_FALSE (p.systemAudioActive.load());
    // Under VST3 the constructor writes no sysAudio property, whereas under standalone it is set
    // to true.
    EXPECT_FALSE (p.apvts.state.hasProperty (StateKeys::sysAudio));

    auto on = blobWithSysAudio ("sysAudio=\"1\"");
    p.setStateInformation (on.getData(), (int) on.getSize());
    EXPECT_FALSE (p.systemAudioActive.load());
    EXPECT_EQ (p.systemAudio, nullptr);
    EXPECT_TRUE ((bool) p.apvts.state.getProperty (StateKeys::sysAudio)) << "kept in the tree";
}

TEST (SystemAudioSwitch, ActiveCaptureOwnsAnalysisWhileAudioStillGetsMonitoring)
{
    ScopedCaptureFactory fake;
    OrvantAudioProcessor p;
    p.prepareToPlay (44100.0, 64);
    p.setSystemAudioEnabled (true);
    p.setSystemAudioEnabled (true); // already on: only the property is written
    EXPECT_TRUE (p.systemAudioActive.load());

    setPlain (p, ParamIds::channelMode, 3.0f);
    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    for (int i = 0; i < 64; ++i)
        b.setSample (0, i, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock (b, midi);

    EXPECT_EQ (p.analysisRing.getWritePos(), 0u) << "the host stream no longer feeds the ring";
    EXPECT_EQ (p.peakLevel[0].load(), 0.0f);
    // Channel 1 was cleared and only channel 0 was written, so its 0.5 can only come from channel
    // mode acting on channel 0.
    EXPECT_EQ (b.getSample (1, 5), 0.5f) << "channel mode still applies";

    // A capture block at another rate takes over the analysis rate before it is measured.
    std::vector<float> l (441, 0.25f), r (441, -0.5f);
    p.onSystemAudioBlock (l.data(), r.data(), 441, 48000.0);
    EXPECT_EQ (p.analysisSampleRate.load(), 48000.0);
    EXPECT_EQ (p.analysisRing.getWritePos(), 441u);
    EXPECT_FLOAT_EQ (p.peakLevel[0].load(), 0.25f);
    // Peaks are magnitudes, so the right channel's -0.5 reads as 0.5.
    EXPECT_FLOAT_EQ (p.peakLevel[1].load(), 0.5f);

    // prepareToPlay while capturing: ring and peaks reset, rate kept, capture keeps running.
    p.prepareToPlay (96000.0, 512);
    EXPECT_EQ (p.analysisRing.getWritePos(), 0u);
    EXPECT_EQ (p.peakLevel[0].load(), 0.0f);
    EXPECT_EQ (p.analysisSampleRate.load(), 48000.0);
    ASSERT_NE (p.systemAudio, nullptr);
    EXPECT_TRUE (p.systemAudio->isThreadRunning());

    p.setSystemAudioEnabled (false);
    EXPECT_FALSE (p.systemAudioActive.load());
    EXPECT_EQ (p.analysisSampleRate.load(), 96000.0) << "back to the last host rate";
    EXPECT_FALSE ((bool) p.apvts.state.getProperty (StateKeys::sysAudio));
}

TEST (SystemAudioSwitch, SwitchingOffWithoutPrepareRestoresDefaultHostRate)
{
    ScopedCaptureFactory fake;
    OrvantAudioProcessor p;
    p.setSystemAudioEnabled (true);
    std::vector<float> l (64, 0.0f);
    p.onSystemAudioBlock (l.data(), l.data(), 64, 96000.0);
    p.setSystemAudioEnabled (false);
    // No prepareToPlay ran, so switching off gives 44100 instead of the 96000 of the capture
    // block.
    EXPECT_EQ (p.analysisSampleRate.load(), 44100.0);
}

TEST (SystemAudioSwitch, CaptureBlocksWithUnusableRatesKeepTheCurrentRate)
{
    ScopedCaptureFactory fake;
    OrvantAudioProcessor p;
    p.setSystemAudioEnabled (true);
    std::vector<float> l (480, 0.5f);
    // NaN, infinity, zero and a negative rate each leave the 48000 that was in effect after
    // enabling, and loudness must stay finite despite them.
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -48000.0 })
    {
        SCOPED_TRACE (bad);
        p.onSystemAudioBlock (l.data(), l.data(), 480, bad);
        EXPECT_EQ (p.analysisSampleRate.load(), 48000.0);
        EXPECT_TRUE (std::isfinite (p.loudnessMeter.momentaryLufs.load()));
    }
    // Four rejected rates of 480 samples each advance the ring to 1920.
    EXPECT_EQ (p.analysisRing.getWritePos(), 4u * 480u) << "the blocks themselves are still analysed";
}
