#include "engine/SystemAudioCapture.h"

SystemAudioCapture::SystemAudioCapture (const juce::String& threadName, SystemAudioBlockCallback callback)
    : juce::Thread (threadName), onBlock (std::move (callback))
{
}

SystemAudioCapture::~SystemAudioCapture()
{
    stopThread (3000);
}

void SystemAudioCapture::run()
{
    // No capture backend yet: idle until asked to stop.
    while (! threadShouldExit())
        wait (10);
}
