#pragma once

#include <optional>

#include "engine/reference/PcmLayout.h"

// Walks a WAV, RF64 or AIFF/AIFF-C file's chunks once and decides its sample layout; decoding then
// reads only the data this walk checked. One rule for sizes: a chunk whose size runs past the file
// (or past the size its container declares), or an RF64 size field that disagrees with the ds64
// chunk, refuses the file. So do a second format chunk before the data, a sample format other than
// PCM integers and IEEE floats (compressed streams inside a WAV among them), more than 64 channels,
// a rate outside 1 Hz..1 MHz and a block alignment that is not the frame size. Metadata chunks are
// skipped, never parsed.
class WavAiffParser
{
public:
    // At most this many chunks are walked (at least 8 bytes each: 32 MB of chunk headers, some tens of
    // milliseconds through a buffered read); a file that needs more is refused. Real files hold a
    // handful.
    static constexpr int maxChunks = 1 << 22;

    // "RIFF" or "RF64" ... "WAVE".
    static std::optional<PcmLayout> parseWave (juce::InputStream& file);
    // "FORM" ... "AIFF" or "AIFC".
    static std::optional<PcmLayout> parseAiff (juce::InputStream& file);
};
