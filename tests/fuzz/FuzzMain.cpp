// libFuzzer entry: one executable per target, chosen by ORVANTA_FUZZ_TARGET.
#include "FuzzEntryPoints.h"

#include <cstdio>
#include <cstdlib>

#include <juce_events/juce_events.h>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Lives for the whole process, like the rig.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
    orvanta::fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto failure = orvanta::fuzz::run (orvanta::fuzz::Target::ORVANTA_FUZZ_TARGET, data, size);
    if (failure.isNotEmpty())
    {
        std::fprintf (stderr, "fuzz check failed: %s\n", failure.toRawUTF8());
        std::abort();
    }
    return 0;
}
