#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

// Checks an Ogg Vorbis file before libvorbisfile sees any of it, and hands on only what passed.
// libvorbis trusts a stream's setup header (a codebook of dimension 0 makes it divide by zero while
// decoding audio), the framework's reader assumes every link of a chain has the first link's
// channel count, and libvorbisfile takes quadratic time over junk after the last page. So:
// - pages are walked from the file's start, each checked against its CRC; the walk stops at the
//   first byte that does not begin a valid page (junk, a cut page);
// - only the pages of the first Vorbis stream are kept, up to its last page or the start of the
//   next link of a chain, and only as far as the frames wanted;
// - its identification and setup headers are parsed in full and refused when they break the
//   format's rules or could make libvorbis divide by zero or loop.
// Message thread.
class OggVorbisScan
{
public:
    // The stream libvorbisfile should read (the kept pages, back to back), or null when the file
    // holds no acceptable Vorbis stream. `framesWanted`: audio past this many frames may be cut.
    static std::unique_ptr<juce::InputStream> firstVorbisStream (std::unique_ptr<juce::InputStream> file,
                                                                 juce::int64 framesWanted);

    // Identification header packet: true when libvorbis may open a stream with it; sets the
    // channel count.
    static bool identificationIsSafe (const uint8_t* packet, size_t size, int& channels);
    // Setup header packet of a stream of `channels` channels: true when every codebook, floor,
    // residue, mapping and mode is well formed and safe for libvorbis to decode with.
    static bool setupIsSafe (const uint8_t* packet, size_t size, int channels);
};
