#pragma once

#include <memory>
#include <vector>

#include "engine/reference/PcmLayout.h"
#include "engine/reference/ReferenceAudioSource.h"

// Decodes the frames of a checked PCM layout straight from the file: integers of 1 to 4 bytes and
// IEEE floats of 4 or 8, either byte order, through the framework's sample converters (8-byte floats
// by hand: the framework has none). Reads go in runs of whole frames, never outside the data.
class PcmSource final : public ReferenceAudioSource
{
public:
    PcmSource (std::unique_ptr<juce::InputStream> file, const PcmLayout& layout);

    int read (float* const* channels, int frames) override;

private:
    std::unique_ptr<juce::InputStream> file;
    PcmLayout layout;
    juce::int64 position = 0; // frames read
    std::vector<char> bytes;
};
