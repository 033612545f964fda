#pragma once

#include <juce_core/juce_core.h>

// Time and pauses of the capture thread. Tests put a virtual clock here so the timing rules run without
// real sleeping.
class CaptureClock
{
public:
    virtual ~CaptureClock() = default;

    // Milliseconds; differences are taken modulo 2^32.
    virtual juce::uint32 nowMs() = 0;
    // Pauses the calling thread for ms; returns at once when the thread is asked to exit.
    virtual void pause (const juce::Thread& thread, int ms) = 0;
};

// The framework's millisecond counter and the thread's own interruptible wait.
class SystemCaptureClock : public CaptureClock
{
public:
    juce::uint32 nowMs() override { return juce::Time::getMillisecondCounter(); }
    void pause (const juce::Thread& thread, int ms) override { thread.wait (ms); }
};
