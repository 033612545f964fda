#pragma once

#include <memory>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "engine/reference/BoundedFileInput.h"
#include "engine/reference/ReferenceAudioSource.h"

// Decodes the first Vorbis stream of an Ogg file in one pass: libogg finds and checks the pages
// (capture pattern, CRC) and joins their packets, the headers are checked (OggVorbisChecks), and
// libvorbis decodes exactly the packets that came through here, nothing it reads on its own.
// - The walk stops at the first byte after the first page that does not begin a valid page (junk,
//   a cut page), at a page lost from the stream's sequence, at the stream's last page and where the
//   next link of a chain begins: a chain gives its first link, and pages of other streams of the
//   link are passed over.
// - The file's comment header is never given to libvorbis (an empty one stands in for it); one
//   larger than a megabyte (cover art) is passed over without being held.
// - Work and memory are bounded: the file is read through BoundedFileInput, every packet has a size
//   bound, and a run of packets that decode to nothing ends the stream.
class OggVorbisSource final : public ReferenceAudioSource
{
public:
    explicit OggVorbisSource (std::unique_ptr<juce::InputStream> file);
    // Reads the stream's headers: false when it cannot be decoded (nothing may be read then).
    bool start();

    ~OggVorbisSource() override;

    int read (float* const* channels, int frames) override;

private:

    bool nextPage();
    bool takePage();
    bool nextPacket (ogg_packet& packet, int& index);
    bool decodeNextPacket();

    BoundedFileInput input;
    ogg_sync_state sync {};
    ogg_page page {};
    ogg_stream_state stream {};
    vorbis_info info {};
    vorbis_comment comment {};
    vorbis_dsp_state dsp {};
    vorbis_block block {};
    bool streamReady = false, dspReady = false, blockReady = false;

    // The page walk.
    juce::int64 leadingBytes = 0;
    bool seenPage = false, pastFirstPages = false, chosen = false, ended = false;
    int serial = 0;
    long nextSequence = 0;

    // Packets as libogg joins them, followed through the pages' lacing values.
    int packetIndex = 0;          // of the packet the lacing is in
    juce::int64 openBytes = 0;    // of that packet so far
    bool skippingComment = false; // the comment's pages are passed over
    int packetsReturned = 0;      // index of the next packet libogg hands out
    int packetsWithoutAudio = 0;
};
