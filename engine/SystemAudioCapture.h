#pragma once

#include <functional>
#include <juce_core/juce_core.h>

// Left, right (never null; the same pointer twice for silence), frames, device sample rate.
using SystemAudioBlockCallback = std::function<void (const float*, const float*, int, double)>;

// Captures the default playback device in loopback on its own thread and hands every block to the
// callback. Standalone program only.
class SystemAudioCapture : public juce::Thread
{
public:
    SystemAudioCapture (const juce::String& threadName, SystemAudioBlockCallback callback);
    ~SystemAudioCapture() override;

    void run() override;

protected:
    SystemAudioBlockCallback onBlock;
};
