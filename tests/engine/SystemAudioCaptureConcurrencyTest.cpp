#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "support/ProcessorFixture.h"
#include "support/ScriptedAudioSystem.h"

// Run under the thread sanitizer in CI: the audio thread keeps processing while system audio is switched
// on and off over and over, with the capture thread feeding blocks at another rate as fast as it can.
// Ring, meter and peaks must only ever have one feeder.
TEST (SystemAudioCaptureConcurrency, TogglingWhileTheAudioThreadProcessesKeepsOneFeeder)
{
    ScopedCaptureFactory factory ([] (SystemAudioBlockCallback cb)
                                  {
                                      auto sys = std::make_shared<ScriptedAudioSystem>();
                                      sys->addDevice ("speakers", ScriptedAudioSystem::floatDevice (48000.0, 2, 480));
                                      return std::make_unique<SystemAudioCapture> (
                                          "Orvanta System Audio", std::move (cb), sys->makeBackend(), sys->makeClock());
                                  });
    OrvantAudioProcessor p;
    p.prepareToPlay (44100.0, 256);

    std::atomic<bool> stop { false };
    std::atomic<int> audioBlocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;
        while (! stop.load())
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 0.0626)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (phase));
            {
                // As the wrappers do: the callback lock is held around every block.
                const juce::ScopedLock sl (p.getCallbackLock());
                p.processBlock (buffer, midi);
            }
            audioBlocks.fetch_add (1);
        }
    });

    constexpr int toggles = 3000;
    int capturedPhases = 0;
    for (int i = 0; i < toggles; ++i)
    {
        const bool on = i % 2 == 0;
        const auto before = p.analysisRing.getWritePos();
        p.setSystemAudioEnabled (on);

        if (on && i % 10 == 0)
        {
            // Now and then let the capture feed for real before switching off again.
            for (int spin = 0; spin < 2000 && p.analysisRing.getWritePos() == before; ++spin)
                std::this_thread::yield();
            capturedPhases += p.analysisRing.getWritePos() != before ? 1 : 0;
        }
        if (i % 250 == 249)
        {
            // A device restart, under the lock as the standalone player takes it.
            const juce::ScopedLock sl (p.getCallbackLock());
            p.prepareToPlay (44100.0, 256);
        }

        // What the views read every frame.
        EXPECT_TRUE (std::isfinite (p.peakLevel[0].load()) && std::isfinite (p.peakLevel[1].load())) << i;
        const double rate = p.analysisSampleRate.load();
        EXPECT_TRUE (rate == 44100.0 || rate == 48000.0) << rate;
    }
    p.setSystemAudioEnabled (false);
    while (audioBlocks.load() < 10)
        std::this_thread::yield();
    stop = true;
    audio.join();

    EXPECT_GT (capturedPhases, 0) << "the capture thread never got to feed";
    EXPECT_EQ (p.analysisSampleRate.load(), 44100.0);
    for (auto* v : { &p.loudnessMeter.momentaryLufs, &p.loudnessMeter.shortTermLufs, &p.loudnessMeter.integratedLufs,
                     &p.loudnessMeter.truePeak, &p.loudnessMeter.loudnessRange })
        EXPECT_TRUE (std::isfinite (v->load()));
    EXPECT_TRUE (std::isfinite (p.peakLevel[0].load()));
}
