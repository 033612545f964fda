#pragma once

#include <juce_core/juce_core.h>

// Where and how a WAV, RF64 or AIFF file holds its samples: what the one walk over its chunks decided,
// and all that decoding reads.
struct PcmLayout
{
    enum class Sample
    {
        unsignedInt, // 8-bit offset binary (WAV's 8-bit, AIFF-C "raw ")
        signedInt,   // two's complement, 1 to 4 bytes
        floatingPoint // IEEE, 4 or 8 bytes
    };

    Sample sample = Sample::signedInt;
    int bytesPerSample = 0;
    bool bigEndian = false;
    int channels = 0;
    double sampleRate = 0.0;
    juce::int64 dataStart = 0; // file offset of the first frame
    juce::int64 frames = 0;    // whole frames that lie inside the file

    int frameBytes() const noexcept { return channels * bytesPerSample; }
};
