/*
 * Drives `SystemAudioCapture`'s thread against a `ScriptedAudioSystem` on a virtual clock. The
 * script records every find, open, close, begin and end event, and every block the capture
 * delivers. From those logs the tests pin the timing rules: a pass every 10 ms, a device search
 * every 400 ms while nothing is open, and silence blocks after 250 ms without packets. They also
 * cover following the default device, reopening after stream failures and stopping mid-pass. Two
 * groups step outside the virtual clock: one uses a real clock to prove waits give way to stop
 * requests, and one feeds a real `OrvantAudioProcessor` to check that analysis follows the
 * captured rate.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include "support/ProcessorFixture.h"
#include "support/ScriptedAudioSystem.h"

namespace
{
using Device = ScriptedAudioSystem::Device;
using Event = ScriptedAudioSystem::Event;
using Time = ScriptedAudioSystem::Time;

// With `packetFrames` left at 0 the device queues no packets of its own. The silence tests rely on
// this, and packets are then added only through `queuePacket`.
Device floatDevice (double rate, int channels = 2, int packetFrames = 0, int periodMs = 10)
{
    return ScriptedAudioSystem::floatDevice (rate, channels, packetFrames, periodMs);
}

// Runs the capture thread on the scripted system's virtual clock.
class CaptureOnScript : public ::testing::Test
{
protected:
    // Event and block times are measured from the script's start, so `clockStart` only matters
    // when testing wrap-around of the millisecond counter.
    void makeCapture (juce::uint32 clockStart = 1000000)
    {
        sys = std::make_shared<ScriptedAudioSystem> (clockStart);
        capture = std::make_unique<SystemAudioCapture> ("Orvanta System Audio", sys->recorder(), sys->makeBackend(),
                                                        sys->makeClock());
    }

    // Runs until the virtual time t, then stops the thread.
    void runUntil (Time t)
    {
        if (capture == nullptr)
            makeCapture();
        // The script ends at `t`. `waitUntilDone` returns once the thread has run past it, and
        // only then is the thread stopped, so nothing after `t` is recorded.
        sys->endAt (t);
        ASSERT_TRUE (capture->startThread());
        ASSERT_TRUE (sys->waitUntilDone()) << "the capture thread never reached the end of the script";
        // `runUntil` may be called again on the same capture. The logs keep accumulating, and the
        // virtual time carries on from where it stopped.
        ASSERT_TRUE (capture->stopThread (3000));
    }

    // The interval is half-open: `from` is included and `to` is excluded.
    std::vector<ScriptedAudioSystem::Block> blocksBetween (Time from, Time to) const
    {
        std::vector<ScriptedAudioSystem::Block> out;
        for (const auto& b : sys->blocks)
            if (b.time >= from && b.time < to)
                out.push_back (b);
        return out;
    }

    std::shared_ptr<ScriptedAudioSystem> sys;
    std::unique_ptr<SystemAudioCapture> capture;
};
} // namespace

TEST_F (CaptureOnScript, NoDeviceMeansNoCallbacksAndARetryEvery400ms)
{
    makeCapture();
    runUntil (3000);

    EXPECT_TRUE (sys->blocks.empty()) << "not even silence while no device is open";
    std::vector<Time> finds;
    for (const auto& e : sys->events)
        if (e.kind == Event::find)
            finds.push_back (e.time);
    // Searches at 0, 400, ..., 2800 give eight within 3000 ms. Seven is required, and the exact
    // 400 ms spacing is checked below.
    ASSERT_GE (finds.size(), 7u);
    for (size_t i = 1; i < finds.size(); ++i)
        EXPECT_EQ (finds[i] - finds[i - 1], 400u) << "attempt " << i;
}

TEST_F (CaptureOnScript, DeviceThatAppearsLaterIsOpenedWithinTheRetryInterval)
{
    makeCapture();
    sys->at (1234, [] (ScriptedAudioSystem& s) { s.addDevice ("speakers", floatDevice (48000.0)); });
    runUntil (2000);

    const auto* open = sys->firstEvent (Event::open);
    ASSERT_NE (open, nullptr);
    EXPECT_EQ (open->deviceId, "speakers");
    EXPECT_GE (open->time, 1234u);
    // The device is found at the first search after 1234, so the open lands within one retry
    // interval of its appearance.
    EXPECT_LE (open->time, 1234u + 400u);
}

TEST_F (CaptureOnScript, SearchThatWaitsForTheServerIsAskedAgainEveryPassAndDeliversNothingMeanwhile)
{
    makeCapture();
    sys->addDevice ("speakers", floatDevice (48000.0));
    // The first five searches answer "pending" instead of a result.
    sys->pendingAnswers = 5;
    runUntil (200);

    const auto* open = sys->firstEvent (Event::open);
    ASSERT_NE (open, nullptr);
    // Passes at 0, 10, 20, 30 and 40 ms get pending answers, and the pass at 50 ms gets the
    // device. That makes 6 searches and an open at 50.
    EXPECT_EQ (open->time, 50u) << "five pending answers, one per 10 ms pass";
    EXPECT_EQ (sys->countEvents (Event::find), 6);
    for (const auto& b : sys->blocks)
        EXPECT_GE (b.time, open->time);
}

TEST_F (CaptureOnScript, UnusableSoundSystemIdlesWithoutSearching)
{
    makeCapture();
    // When the sound system cannot be begun, the thread only waits, 500 ms at a time as
    // `StopDuringWait` shows, until it is stopped.
    sys->beginFails = true;
    sys->addDevice ("speakers", floatDevice (48000.0));
    runUntil (3000);

    EXPECT_EQ (sys->countEvents (Event::find), 0);
    EXPECT_TRUE (sys->blocks.empty());
    EXPECT_EQ (sys->countEvents (Event::end), 1) << "the run still ends cleanly";
}

TEST_F (CaptureOnScript, SixteenBitMixIsNeverOpenedButKeepsBeingTried)
{
    makeCapture();
    Device d = floatDevice (48000.0);
    // Only float mixes are accepted. An int16 device is found on every search but never opened.
    d.format.sampleType = CaptureFormat::SampleType::int16;
    sys->addDevice ("usb", d);
    runUntil (2000);

    EXPECT_EQ (sys->countEvents (Event::open), 0);
    // Searches at 0, 400, ..., 1600 give at least five within 2000 ms.
    EXPECT_GE (sys->countEvents (Event::find), 5);
    EXPECT_TRUE (sys->blocks.empty());
}

// --- silence while an open device delivers nothing, per sample rate ---------------------------

struct SilenceCase
{
    double rate;
    // Samples per silence block: a tenth of a second's worth... rather, 10 ms of audio truncated,
    // but never fewer than 64. 22050 gives 220.5 -> 220, and both 4000 (40) and 6399 (63.99) are
    // raised to 64.
    int expectedSamples;
};

class SilenceBlocks : public CaptureOnScript, public ::testing::WithParamInterface<SilenceCase>
{
};

TEST_P (SilenceBlocks, StartAfter250msOnePerPassOfTheRightSize)
{
    makeCapture();
    sys->addDevice ("speakers", floatDevice (GetParam().rate));
    runUntil (1000);

    ASSERT_FALSE (sys->blocks.empty());
    const auto& first = sys->blocks.front();
    // The silence timer starts at the open, so the first silent block comes on the first 10 ms
    // pass after 250 ms.
    EXPECT_GT (first.time, 250u);
    EXPECT_LE (first.time, 260u) << "the first pass after 250 ms without packets";

    for (size_t i = 0; i < sys->blocks.size(); ++i)
    {
        SCOPED_TRACE ("block " + std::to_string (i));
        const auto& b = sys->blocks[i];
        EXPECT_EQ (b.numSamples, GetParam().expectedSamples);
        EXPECT_EQ (b.sampleRate, GetParam().rate);
        EXPECT_EQ (b.left, b.right) << "one zero buffer for both sides";
        // Every silence block points at the same buffer, so no allocation happens per pass.
        EXPECT_EQ (b.left, first.left) << "the buffer is kept, not reallocated";
        EXPECT_TRUE (b.allZero);
        if (i > 0)
        {
            EXPECT_EQ (b.time - sys->blocks[i - 1].time, 10u) << "one block per pass";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          SilenceBlocks,
                          ::testing::Values (SilenceCase { 4000.0, 64 },
                                             SilenceCase { 6399.0, 64 },
                                             SilenceCase { 22050.0, 220 },
                                             SilenceCase { 44100.0, 441 },
                                             SilenceCase { 48000.0, 480 },
                                             SilenceCase { 96000.0, 960 },
                                             SilenceCase { 192000.0, 1920 }),
                          [] (const auto& info) { return std::to_string ((int) info.param.rate) + "Hz"; });

TEST_F (CaptureOnScript, SilenceTimingSurvivesTheMillisecondCounterWrapping)
{
    // The virtual counter wraps about 101 ms into the run. Timing must use unsigned differences
    // for the first block to still land at 260 ms.
    makeCapture (0xffffffffu - 100u);
    sys->addDevice ("speakers", floatDevice (48000.0));
    runUntil (600);

    ASSERT_FALSE (sys->blocks.empty());
    EXPECT_EQ (sys->blocks.front().time, 260u);
    // Passes at 260, 270, ..., 590 give (590 - 260) / 10 + 1 = 34 blocks before the script ends at
    // 600.
    EXPECT_EQ (sys->blocks.size(), (590u - 260u) / 10u + 1u) << "every pass from 260 to 590 ms";
}

TEST_F (CaptureOnScript, PacketFlaggedSilentIsDeliveredAsZerosAndCountsAsData)
{
    makeCapture();
    sys->addDevice ("speakers", floatDevice (48000.0));
    // A 300-frame packet flagged silent arrives at 100 ms.
    sys->at (100, [] (ScriptedAudioSystem& s) { s.queuePacket (300, true); });
    runUntil (600);

    ASSERT_FALSE (sys->blocks.empty());
    const auto& packet = sys->blocks.front();
    EXPECT_EQ (packet.time, 100u);
    EXPECT_EQ (packet.numSamples, 300);
    EXPECT_TRUE (packet.allZero) << "the flag wins over whatever the buffer holds";
    ASSERT_GE (sys->blocks.size(), 2u);
    // The flagged packet restarts the no-packet timer. The next block is silence at the first pass
    // after 100 + 250, which is 360, and it holds 10 ms at 48 kHz, 480 samples.
    EXPECT_EQ (sys->blocks[1].time, 360u) << "silence only 250 ms after the flagged packet";
    EXPECT_EQ (sys->blocks[1].numSamples, 480);
}

TEST_F (CaptureOnScript, StreamingDeviceGetsNoSilenceUntilItsPacketsStop)
{
    makeCapture();
    sys->addDevice ("speakers", floatDevice (48000.0, 2, 480));
    // At 1000 ms the device is replaced by one that sends no packets, so the last real packet
    // falls at or before 1000.
    sys->at (1000, [] (ScriptedAudioSystem& s) { s.addDevice ("speakers", floatDevice (48000.0)); });
    runUntil (1500);

    for (const auto& b : blocksBetween (0, 1000))
        EXPECT_FALSE (b.allZero) << "at " << b.time;
    const auto after = blocksBetween (1001, 1500);
    ASSERT_FALSE (after.empty());
    // Silence appears only once 250 ms have passed since the last packet, within one 10 ms pass.
    EXPECT_GT (after.front().time, 1250u);
    EXPECT_LE (after.front().time, 1260u);
    for (const auto& b : after)
        EXPECT_TRUE (b.allZero);
}

TEST_F (CaptureOnScript, SystemShowsTheFirst15BytesOfTheThreadName)
{
    makeCapture();
    sys->addDevice ("speakers", floatDevice (48000.0));
    std::string osName;
    sys->onBlock = [&osName] (const ScriptedAudioSystem::Block&)
    {
        char name[32] = {};
        pthread_getname_np (pthread_self(), name, sizeof (name));
        osName = name;
    };
    runUntil (300);

    // Linux keeps at most 16 bytes per thread name, including the terminator, so the OS shows 15
    // characters while the capture keeps its full name.
    EXPECT_EQ (osName, "Orvanta System ");
    EXPECT_EQ (capture->getThreadName(), "Orvanta System Audio");
}

// --- channel layouts: channels 0 and 1 only --------------------------------------------------

class PacketLayout : public CaptureOnScript, public ::testing::WithParamInterface<int>
{
};

TEST_P (PacketLayout, LeftIsChannelZeroAndRightIsChannelOneOrZeroAgain)
{
    const int channels = GetParam();
    makeCapture();
    sys->addDevice ("speakers", floatDevice (44100.0, channels));
    sys->at (20, [] (ScriptedAudioSystem& s) { s.queuePacket (7); });
    runUntil (100);

    ASSERT_FALSE (sys->blocks.empty());
    const auto& b = sys->blocks.front();
    ASSERT_EQ (b.numSamples, 7);
    EXPECT_EQ (b.sampleRate, 44100.0);
    // A mono device has no channel 1, so both sides read channel 0.
    const int rightChannel = channels > 1 ? 1 : 0;
    EXPECT_EQ (b.firstLeft, ScriptedAudioSystem::sampleValue (0, 0));
    EXPECT_EQ (b.lastLeft, ScriptedAudioSystem::sampleValue (6, 0));
    EXPECT_EQ (b.firstRight, ScriptedAudioSystem::sampleValue (0, rightChannel));
    EXPECT_EQ (b.lastRight, ScriptedAudioSystem::sampleValue (6, rightChannel));
    // Even in mono the two sides are separate buffers.
    EXPECT_NE (b.left, b.right);
}

INSTANTIATE_TEST_SUITE_P (Channels,
                          PacketLayout,
                          ::testing::Values (1, 2, 6),
                          [] (const auto& info) { return std::to_string (info.param) + "ch"; });

// --- following the default device -------------------------------------------------------------

TEST_F (CaptureOnScript, DefaultChangeIsFollowedWithinACheckAndAPassAtTheNewRate)
{
    makeCapture();
    // The final false adds "hdmi" without making it the default, so "speakers" is opened first.
    sys->addDevice ("hdmi", floatDevice (44100.0, 2, 441), false);
    sys->addDevice ("speakers", floatDevice (48000.0, 2, 480));
    sys->at (2003, [] (ScriptedAudioSystem& s) { s.setDefault ("hdmi"); });
    runUntil (3000);

    const auto* close = sys->firstEvent (Event::close);
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->deviceId, "speakers");
    EXPECT_GE (close->time, 2003u);
    // The default is rechecked periodically. The change at 2003 must be noticed within one check
    // interval plus a pass, that is by 2513.
    EXPECT_LE (close->time, 2003u + 510u);
    const auto* open = sys->firstEvent (Event::open, close->time);
    ASSERT_NE (open, nullptr);
    EXPECT_EQ (open->deviceId, "hdmi");
    // The close and the reopen happen on consecutive passes, 10 ms apart.
    EXPECT_EQ (open->time, close->time + 10u) << "the next pass opens the new default";

    for (const auto& b : blocksBetween (0, close->time))
        EXPECT_EQ (b.sampleRate, 48000.0);
    const auto later = blocksBetween (open->time, 3000);
    ASSERT_FALSE (later.empty());
    for (const auto& b : later)
    {
        EXPECT_EQ (b.sampleRate, 44100.0);
        // At 44.1 kHz each packet from "hdmi" holds 441 frames.
        EXPECT_EQ (b.numSamples, 441);
    }
}

TEST_F (CaptureOnScript, DeviceThatDisappearsLeavesNothingButRetries)
{
    makeCapture();
    sys->addDevice ("usb", floatDevice (48000.0, 2, 480));
    sys->at (505, [] (ScriptedAudioSystem& s) { s.removeDevice ("usb"); });
    runUntil (2000);

    EXPECT_EQ (sys->countEvents (Event::close), 1);
    // After the close at the next pass past 505, nothing is delivered, not even silence.
    EXPECT_TRUE (blocksBetween (510, 2000).empty()) << "no silence once no device is open";
    EXPECT_GE (sys->countEvents (Event::find), 4) << "and it keeps looking";
}

// --- failures of an open stream ---------------------------------------------------------------

class StreamFailure : public CaptureOnScript, public ::testing::WithParamInterface<bool>
{
};

TEST_P (StreamFailure, ClosesAndTheNextPassReopens)
{
    const bool fetchFails = GetParam();
    makeCapture();
    sys->addDevice ("speakers", floatDevice (48000.0, 2, 480));
    // At 1000 ms the next packet fetch, or the next packet query, fails once.
    sys->at (1000, [fetchFails] (ScriptedAudioSystem& s)
             {
                 if (fetchFails)
                     s.failNextPacketFetch();
                 else
                     s.failNextPacketQuery();
             });
    runUntil (1500);

    const auto* close = sys->firstEvent (Event::close);
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->time, 1000u);
    // Passing 1 as the start time skips the initial open at 0, so this finds the reopen after the
    // failure.
    const auto* reopen = sys->firstEvent (Event::open, 1);
    ASSERT_NE (reopen, nullptr);
    // The failing pass closes the stream, and the very next pass, 10 ms later, reopens it.
    EXPECT_EQ (reopen->time, 1010u);
    EXPECT_FALSE (blocksBetween (1020, 1500).empty()) << "packets flow again";
}

INSTANTIATE_TEST_SUITE_P (Kinds,
                          StreamFailure,
                          ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "PacketFetch" : "PacketQuery"; });

// --- stopping and restarting ------------------------------------------------------------------

TEST_F (CaptureOnScript, StopRequestDuringPacketReadsEndsTheThreadWithoutAnotherPass)
{
    makeCapture();
    // A one-millisecond period with 32 frames queues many packets per 10 ms pass. That lets the
    // stop request land while one pass is still reading packets.
    sys->addDevice ("speakers", floatDevice (48000.0, 2, 32, 1)); // a packet every millisecond
    auto* thread = capture.get();
    sys->onBlock = [this, thread] (const ScriptedAudioSystem::Block&)
    {
        if (sys->blocks.size() == 3)
            thread->signalThreadShouldExit();
    };
    ASSERT_TRUE (capture->startThread());
    ASSERT_TRUE (capture->waitForThreadToExit (20000));

    EXPECT_EQ (sys->blocks.size(), 3u) << "the queued packets after the request stay unread";
    ASSERT_GE (sys->events.size(), 2u);
    // The stream is closed before the thread ends, even when stopped mid-read.
    EXPECT_EQ (sys->events[sys->events.size() - 2].kind, Event::close);
    EXPECT_EQ (sys->events.back().kind, Event::end);
    // A single search shows the thread never began another pass after the request.
    EXPECT_EQ (sys->countEvents (Event::find), 1);
}

TEST_F (CaptureOnScript, RestartRunsFromTheBeginning)
{
    makeCapture();
    sys->addDevice ("speakers", floatDevice (48000.0));
    runUntil (1000);
    const size_t firstRunBlocks = sys->blocks.size();
    ASSERT_GT (firstRunBlocks, 0u);
    EXPECT_FALSE (sys->isOpen()) << "stopping closes the device";

    runUntil (2000);
    EXPECT_EQ (sys->countEvents (Event::begin), 2);
    EXPECT_EQ (sys->countEvents (Event::end), 2);
    const auto* reopen = sys->firstEvent (Event::open, 1000);
    ASSERT_NE (reopen, nullptr);
    ASSERT_GT (sys->blocks.size(), firstRunBlocks);
    // The second run closes and reopens the device. Its first silent block again comes 260 ms
    // after the open, not on a timer carried over from the first run.
    EXPECT_EQ (sys->blocks[firstRunBlocks].time, reopen->time + 260u)
        << "the silence timer starts again with the run";
}

namespace
{
// Real, interruptible waits stretched a thousandfold: stopThread can only succeed within its time-out if
// the wait the thread is in gives way to the stop request.
class StretchedRealClock : public SystemCaptureClock
{
public:
    // Records the requested length, signals the test that a wait has started, and then really
    // waits a thousand times longer. A 400 ms pause would last 400 s, far beyond `stopThread`'s 3
    // s time-out.
    void pause (const juce::Thread& thread, int ms) override
    {
        pausedFor = ms;
        entered.signal();
        thread.wait (ms * 1000);
    }
    std::atomic<int> pausedFor { 0 };
    juce::WaitableEvent entered;
};
} // namespace

class StopDuringWait : public ::testing::TestWithParam<bool>
{
};

TEST_P (StopDuringWait, ReturnsAtOnce)
{
    // When the sound system cannot be begun, the thread waits 500 ms at a time. With no devices it
    // waits the 400 ms retry interval.
    const bool idle = GetParam();
    auto sys = std::make_shared<ScriptedAudioSystem>();
    sys->beginFails = idle;
    auto clock = std::make_unique<StretchedRealClock>();
    auto* clockPtr = clock.get();
    SystemAudioCapture capture ("Orvanta System Audio", sys->recorder(), sys->makeBackend(), std::move (clock));

    ASSERT_TRUE (capture.startThread());
    ASSERT_TRUE (clockPtr->entered.wait (20000));
    // The first pause the thread enters shows which branch it took.
    EXPECT_EQ (clockPtr->pausedFor.load(), idle ? 500 : 400);
    // This succeeds only if the stretched wait returns when the stop is requested.
    EXPECT_TRUE (capture.stopThread (3000));
    EXPECT_FALSE (capture.isThreadRunning());
}

INSTANTIATE_TEST_SUITE_P (Waits,
                          StopDuringWait,
                          ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "Idle" : "Retry"; });

// --- through the processor --------------------------------------------------------------------

TEST (SystemAudioCaptureProcessor, AnalysisFollowsTheCapturedDeviceAndItsRate)
{
    auto sys = std::make_shared<ScriptedAudioSystem>();
    sys->addDevice ("hdmi", floatDevice (44100.0, 2, 441), false);
    // The default device has six channels. Only channels 0 and 1 reach the analysis.
    sys->addDevice ("speakers", floatDevice (48000.0, 6, 480));
    sys->at (1000, [] (ScriptedAudioSystem& s) { s.setDefault ("hdmi"); });
    // The script ends at 2000, a second after the switch to "hdmi" at 1000 ms.
    sys->endAt (2000);

    // The factory makes the processor build its capture on this script instead of a real backend.
    ScopedCaptureFactory factory ([sys] (SystemAudioBlockCallback cb)
                                  {
                                      return std::make_unique<SystemAudioCapture> ("Orvanta System Audio", std::move (cb),
                                                                                   sys->makeBackend(), sys->makeClock());
                                  });
    OrvantAudioProcessor p;
    p.prepareToPlay (96000.0, 512);
    p.setSystemAudioEnabled (true);
    ASSERT_TRUE (sys->waitUntilDone());

    EXPECT_EQ (p.analysisSampleRate.load(), 44100.0);
    EXPECT_GT (p.analysisRing.getWritePos(), 0u);
    std::vector<float> l (4), r (4);
    p.analysisRing.readLatest (l.data(), r.data(), 4, 0);
    // Index 440 is the last frame of a 441-frame "hdmi" packet, so the newest ring samples came
    // from the device switched to at 1000 ms.
    EXPECT_EQ (l[3], ScriptedAudioSystem::sampleValue (440, 0));
    EXPECT_EQ (r[3], ScriptedAudioSystem::sampleValue (440, 1));
    // The right-channel peak equals that same last sample value.
    EXPECT_EQ (p.peakLevel[1].load(), ScriptedAudioSystem::sampleValue (440, 1));

    p.setSystemAudioEnabled (false);
    // Switching capture off returns the analysis to the host's rate from `prepareToPlay`.
    EXPECT_EQ (p.analysisSampleRate.load(), 96000.0);
}
