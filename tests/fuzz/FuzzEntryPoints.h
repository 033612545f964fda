#pragma once

#include <cstddef>
#include <cstdint>

#include <juce_core/juce_core.h>

// What the fuzzers and the corpus replay feed untrusted bytes through. Each run returns an empty
// string when every check held, else what went wrong; sanitizers report the rest themselves.
namespace orvanta::fuzz
{
enum class Target
{
    state,  // a blob handed to setStateInformation
    preset, // the content of a user preset file
    audio   // a dropped reference audio file; the first byte picks the name's extension (modulo 7:
            // wav, aif, aiff, flac, mp3, ogg, aifc)
};

const char* targetName (Target target);

// Around all runs: a processor, a preset store in a temporary folder and a reference curve.
// Message thread, with the framework initialised.
void initialise();
void shutdown();

juce::String run (Target target, const uint8_t* data, size_t size);
} // namespace orvanta::fuzz
