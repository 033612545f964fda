#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/CaptureBackend.h"
#include "engine/CaptureClock.h"

// Left, right (never null; the same pointer twice for silence), frames, device sample rate.
using SystemAudioBlockCallback = std::function<void (const float*, const float*, int, double)>;

// Captures the default playback device in loopback on its own thread and hands every block to the
// callback. Standalone program only.
//
// The thread polls: every pass (10 ms while capturing) it reads the packets that arrived, feeds silence
// once 250 ms have gone by without any, and checks every 500 ms whether the default device changed. A
// device that cannot be opened is retried every 400 ms; while none is open nothing is delivered.
// Everything but construction, start and stop happens on the capture thread, which takes no lock.
class SystemAudioCapture : public juce::Thread
{
public:
    // Captures through the sound server (PulseAudio protocol) with the real clock.
    SystemAudioCapture (const juce::String& threadName, SystemAudioBlockCallback callback);
    SystemAudioCapture (const juce::String& threadName,
                        SystemAudioBlockCallback callback,
                        std::unique_ptr<CaptureBackend> backend,
                        std::unique_ptr<CaptureClock> clock);
    ~SystemAudioCapture() override;

    void run() override;

    static constexpr int retryWaitMs = 400;
    static constexpr int idleWaitMs = 500;
    static constexpr int passWaitMs = 10;
    static constexpr juce::uint32 silenceAfterMs = 250;
    static constexpr juce::uint32 deviceCheckIntervalMs = 500;

    // Frames per block of silence at a sample rate: max(64, trunc(rate * 0.01)).
    static int silenceBlockSize (double sampleRate) noexcept;

protected:
    SystemAudioBlockCallback onBlock;

private:
    enum class OpenState
    {
        closed,
        findingDevice,
        startingStream,
        open
    };

    // done: open; pending: ask again next pass; failed: closed, retry after a pause.
    CaptureBackend::Result openDefaultDevice();
    void readPackets();
    bool defaultDeviceChanged();
    void closeDevice();
    void deliverPacket (const CapturePacket& packet);
    void feedSilence();

    std::unique_ptr<CaptureBackend> backend;
    std::unique_ptr<CaptureClock> clock;

    OpenState openState = OpenState::closed;
    CaptureFormat format;
    juce::String deviceId; // of the device opened last; kept when it closes
    double sampleRate = 48000.0;
    int numChannels = 2;
    juce::uint32 lastDeviceCheckMs = 0;
    juce::uint32 lastDataMs = 0;
    bool gotData = false;
    std::vector<float> left, right;
    std::vector<float> silence; // only grows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemAudioCapture)
};
