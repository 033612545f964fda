#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own one-message step (juce_linux_Messaging.cpp); the public loop runners are compiled
// out with modal loops off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Delivers the messages already posted (callAsync, asynchronous dismissals) on the calling thread.
inline void deliverPendingMessages (int maxMessages = 1000)
{
    for (int i = 0; i < maxMessages && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
