#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/OrvantAudioProcessor.h"
#include "support/PulseTestServer.h"

// Captures a real PulseAudio server's default sink through the processor: the server is private to the
// test (null sinks, no sound card needed); the test skips when no server can be started here.
namespace
{
constexpr double toneHz = 997.0;
constexpr float toneAmplitude = 0.1f; // -20 dBFS on both channels: -20 LUFS after K-weighting
constexpr int waitMs = 10000;          // per step; the whole test takes a few seconds when all is well
constexpr int steadyMs = 500;          // a measurement counts once it holds this long

// A 997 Hz tone file at the given rate, so that the sink playing it has no reason to change its rate.
juce::File writeTone (const juce::File& dir, double rate)
{
    if (! dir.createDirectory())
        return {};
    const auto file = dir.getChildFile ("tone997_" + juce::String ((int) rate) + ".wav");
    const int frames = (int) (rate * 20.0);
    juce::AudioBuffer<float> tone (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const float s = toneAmplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * toneHz * i / rate);
        tone.setSample (0, i, s);
        tone.setSample (1, i, s);
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 32, {}, 0));
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (tone, 0, frames))
        return {};
    return file;
}

// Polls until the condition has held for holdMs without a break (0: once is enough).
template <typename Condition>
bool waitFor (Condition condition, int holdMs = 0)
{
    const auto start = juce::Time::getMillisecondCounter();
    auto heldSince = start;
    bool held = false;
    while (juce::Time::getMillisecondCounter() - start < (juce::uint32) waitMs)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (! condition())
            held = false;
        else if (! held)
        {
            held = true;
            heldSince = now;
        }
        if (held && now - heldSince >= (juce::uint32) holdMs)
            return true;
        juce::Thread::sleep (20);
    }
    return false;
}

// Points this process's libpulse at the private server for the life of the object.
struct ScopedPulseServerEnv
{
    explicit ScopedPulseServerEnv (const std::string& address)
    {
        if (const char* old = std::getenv ("PULSE_SERVER"))
            previous = old;
        setenv ("PULSE_SERVER", address.c_str(), 1);
    }
    ~ScopedPulseServerEnv()
    {
        if (previous.empty())
            unsetenv ("PULSE_SERVER");
        else
            setenv ("PULSE_SERVER", previous.c_str(), 1);
    }
    std::string previous;
};

class SystemAudioCapturePulse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! server.start())
            GTEST_SKIP() << "No PulseAudio server could be started here, so real capture is not tested: "
                         << server.whyNot();
        env = std::make_unique<ScopedPulseServerEnv> (server.serverAddress());
        toneDir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orvanta-tone", "", false);
        tone48k = writeTone (toneDir, 48000.0);
        tone44k = writeTone (toneDir, 44100.0);
        ASSERT_TRUE (tone48k.existsAsFile() && tone44k.existsAsFile());
    }

    void TearDown() override
    {
        stopTone();
        toneDir.deleteRecursively();
    }

    // Plays a tone file to the server's default sink.
    void play (const juce::File& tone)
    {
        stopTone();
        player = server.spawn ({ "paplay", tone.getFullPathName().toStdString() });
        ASSERT_GT (player, 0) << "paplay could not be started";
    }

    void stopTone()
    {
        PulseTestServer::stop (player);
        player = -1;
    }

    float momentary() const { return processor->loudnessMeter.momentaryLufs.load(); }

    // Largest magnitude of the last 100 ms in the analysis ring, in dBFS.
    float recentPeakDb() const
    {
        const int n = (int) (processor->analysisSampleRate.load() * 0.1);
        std::vector<float> l ((size_t) n), r ((size_t) n);
        processor->analysisRing.readLatest (l.data(), r.data(), n, 0);
        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
            peak = std::max ({ peak, std::abs (l[(size_t) i]), std::abs (r[(size_t) i]) });
        return peak > 0.0f ? 20.0f * std::log10 (peak) : -200.0f;
    }

    bool toneMeasuredAt (double rate) const
    {
        return processor->analysisSampleRate.load() == rate && std::abs (momentary() + 20.0f) <= 0.1f
               && std::abs (recentPeakDb() + 20.0f) <= 0.1f;
    }

    void report (const char* step) const
    {
        std::printf ("[ capture  ] %-28s rate %.0f Hz, momentary %.3f LUFS, ring peak %.3f dBFS\n", step,
                     processor->analysisSampleRate.load(), (double) momentary(), (double) recentPeakDb());
    }

    PulseTestServer server;
    std::unique_ptr<ScopedPulseServerEnv> env;
    juce::File toneDir, tone48k, tone44k;
    pid_t player = -1;
    std::unique_ptr<OrvantAudioProcessor> processor;
};
} // namespace

TEST_F (SystemAudioCapturePulse, MeasuresTheDefaultSinkFollowsItAndSurvivesAServerRestart)
{
    processor = std::make_unique<OrvantAudioProcessor>();
    processor->prepareToPlay (96000.0, 512);
    processor->setSystemAudioEnabled (true);
    ASSERT_NE (processor->systemAudio, nullptr);
    EXPECT_EQ (processor->systemAudio->getThreadName(), "Orvanta System Audio");

    play (tone48k);
    EXPECT_TRUE (waitFor ([this] { return toneMeasuredAt (48000.0); }, steadyMs)) << "tone on the 48 kHz default sink";
    report ("tone, default 48 kHz:");

    // Stopped first: the server would move a playing stream along to the new default.
    stopTone();
    ASSERT_EQ (server.run ({ "pactl", "set-default-sink", PulseTestServer::sink44k }), 0);
    EXPECT_TRUE (waitFor ([this] { return processor->analysisSampleRate.load() == 44100.0; }))
        << "the analysis follows the new default's rate";
    play (tone44k);
    EXPECT_TRUE (waitFor ([this] { return toneMeasuredAt (44100.0); }, steadyMs)) << "tone on the 44.1 kHz default sink";
    report ("tone, default 44.1 kHz:");

    stopTone();
    EXPECT_TRUE (waitFor ([this] { return recentPeakDb() < -150.0f && momentary() < -70.0f; }))
        << "silence follows the tone";
    report ("tone stopped:");

    server.kill();
    juce::Thread::sleep (600); // the capture notices, closes and retries while no server is there
    ASSERT_TRUE (server.start()) << server.whyNot();
    play (tone48k);
    EXPECT_TRUE (waitFor ([this] { return toneMeasuredAt (48000.0); }, steadyMs)) << "capture resumes on the new server";
    report ("after server restart:");

    processor->setSystemAudioEnabled (false);
    EXPECT_FALSE (processor->systemAudioActive.load());
}
