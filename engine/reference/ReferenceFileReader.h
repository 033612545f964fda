#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/reference/ReferenceAudioSource.h"

// Reads dropped reference files. The name's ending picks the one parser that reads the file:
// ".wav" (RIFF or RF64) and ".aif", ".aiff", ".aifc" (AIFF or AIFF-C) are walked by WavAiffParser and
// decoded by PcmSource, ".flac" by FlacSource, ".mp3" by Mpg123Source, ".ogg" by OggVorbisSource.
// Only a regular file is opened (a pipe or device is refused without blocking). Message thread.
class ReferenceFileReader
{
public:
    // True for a name ending, ignoring case, in one of the endings above (only compared, not opened).
    static bool acceptsFileName (const juce::String& name);

    // The decoded audio of the file, or null when it cannot be read.
    static std::unique_ptr<ReferenceAudioSource> open (const juce::File& file);

    // ReferenceSpectrum's measurement of the file at each frequency, or nothing when the file cannot
    // be read or holds no whole block.
    static std::optional<std::vector<float>> measure (const juce::File& file, const std::vector<float>& frequencies);
};
