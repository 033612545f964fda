#include "engine/reference/OggVorbisSource.h"

#include <algorithm>
#include <cstring>

#include "engine/reference/OggVorbisChecks.h"

namespace
{
constexpr int readSize = 64 << 10;
constexpr juce::int64 maxLeadingBytes = 64 << 10;        // a tagger's block before the first page
constexpr juce::int64 maxHeaderPacketBytes = 256 << 10;  // identification: 30 bytes; real setups: a few KB
constexpr juce::int64 maxCommentBytesHeld = 1 << 20;     // larger comments are passed over, never held
constexpr juce::int64 maxAudioPacketBytes = 1 << 20;     // real audio packets take a few kilobytes
// Packets in a row that give no audio (not audio, broken, empty) before the stream counts as ended;
// a real stream has one, its first audio packet.
constexpr int maxPacketsWithoutAudio = 4096;

enum PacketIndex
{
    identificationPacket = 0,
    commentPacket = 1,
    setupPacket = 2
};

juce::int64 boundOfPacket (int index) noexcept
{
    return index < commentPacket || index == setupPacket ? maxHeaderPacketBytes : maxAudioPacketBytes;
}

ogg_packet packetOf (std::vector<unsigned char>& bytes, bool first, ogg_int64_t number)
{
    ogg_packet p {};
    p.packet = bytes.data();
    p.bytes = (long) bytes.size();
    p.b_o_s = first ? 1 : 0;
    p.granulepos = -1;
    p.packetno = number;
    return p;
}
} // namespace

OggVorbisSource::OggVorbisSource (std::unique_ptr<juce::InputStream> file) : input (std::move (file))
{
    ogg_sync_init (&sync);
    vorbis_info_init (&info);
    vorbis_comment_init (&comment);
}

OggVorbisSource::~OggVorbisSource()
{
    if (blockReady)
        vorbis_block_clear (&block);
    if (dspReady)
        vorbis_dsp_clear (&dsp);
    vorbis_comment_clear (&comment);
    vorbis_info_clear (&info);
    if (streamReady)
        ogg_stream_clear (&stream);
    ogg_sync_clear (&sync);
}

// The next page of the chosen stream handed to libogg; false where the walk ends.
bool OggVorbisSource::nextPage()
{
    while (! ended)
    {
        const long found = ogg_sync_pageseek (&sync, &page);
        if (found == 0)
        {
            char* buffer = ogg_sync_buffer (&sync, readSize);
            const int got = buffer != nullptr ? input.read (buffer, readSize) : 0;
            if (got <= 0 || ogg_sync_wrote (&sync, got) != 0)
                ended = true;
            continue;
        }
        if (found < 0) // bytes that do not begin a valid page
        {
            leadingBytes -= found;
            ended = seenPage || leadingBytes > maxLeadingBytes;
            continue;
        }
        seenPage = true;

        if (ogg_page_bos (&page) != 0)
        {
            if (pastFirstPages)
                break; // the next link of a chain
            if (! chosen && page.body_len >= 7 && std::memcmp (page.body, "\x01vorbis", 7) == 0)
            {
                chosen = true;
                serial = ogg_page_serialno (&page);
                nextSequence = ogg_page_pageno (&page);
                streamReady = ogg_stream_init (&stream, serial) == 0;
                if (! streamReady)
                    break;
            }
        }
        else
        {
            pastFirstPages = true;
        }
        if (! chosen)
        {
            if (pastFirstPages)
                break; // no Vorbis stream among the link's first pages
            continue;
        }
        if (ogg_page_serialno (&page) != serial)
            continue; // another stream of the link

        // A lost page, or a page whose continuation flag libogg would have to repair: stop there.
        if (ogg_page_pageno (&page) != nextSequence || (ogg_page_continued (&page) != 0) != (openBytes > 0))
            break;
        ++nextSequence;
        const bool last = ogg_page_eos (&page) != 0;
        const bool fed = takePage();
        ended = last || ! fed;
        if (fed)
            return true;
    }
    ended = true;
    return false;
}

// Follows the page's packets through its lacing values and hands the page to libogg: false when a
// packet outgrows its bound. The comment's pages past its bound are passed over; the page where it
// ends goes to a fresh stream state, which drops the comment's tail as the rest of a lost packet.
bool OggVorbisSource::takePage()
{
    const int segments = page.header[26];
    if (packetIndex <= setupPacket && page.body_len > 0)
        input.madeProgress(); // a header grows (a comment may be megabytes of cover art)
    const bool wasSkipping = skippingComment;
    bool commentEnds = false;
    for (int i = 0; i < segments; ++i)
    {
        const int lace = page.header[27 + i];
        openBytes += lace;
        if (packetIndex == commentPacket && openBytes > maxCommentBytesHeld)
            skippingComment = true;
        else if (openBytes > boundOfPacket (packetIndex))
            return false;
        if (lace < 255)
        {
            commentEnds = commentEnds || packetIndex == commentPacket;
            ++packetIndex;
            openBytes = 0;
        }
    }

    if (! skippingComment)
        return ogg_stream_pagein (&stream, &page) == 0;
    // The identification packet is out already (the comment begins on a later page); the comment
    // is never handed out, so the next packet is the setup.
    if (! wasSkipping && packetsReturned != commentPacket)
        return false;
    if (! commentEnds)
        return true; // inside the comment: nothing for libogg
    ogg_stream_reset (&stream);
    skippingComment = false;
    packetsReturned = setupPacket;
    return ogg_stream_pagein (&stream, &page) == 0;
}

bool OggVorbisSource::nextPacket (ogg_packet& packet, int& index)
{
    for (;;)
    {
        const int result = ogg_stream_packetout (&stream, &packet);
        if (result > 0)
        {
            index = packetsReturned++;
            return true;
        }
        if (result < 0 || ! nextPage()) // a hole cannot come through the checks above; stop if it does
            return false;
    }
}

bool OggVorbisSource::start()
{
    std::vector<unsigned char> identification, setup;
    ogg_packet packet {};
    int index = 0;
    while (setup.empty())
    {
        if (! nextPacket (packet, index))
            return false;
        auto* keep = index == identificationPacket ? &identification : index == setupPacket ? &setup : nullptr;
        if (keep != nullptr)
            keep->assign (packet.packet, packet.packet + packet.bytes);
        if (index == setupPacket && setup.empty())
            return false;
    }

    int channels = 0;
    double rate = 0.0;
    if (! OggVorbisChecks::identificationIsSafe (identification.data(), identification.size(), channels, rate)
        || ! OggVorbisChecks::setupIsSafe (setup.data(), setup.size(), channels) || ! setFormat (rate, channels))
        return false;

    // An empty comment header: vendor string and list of length 0, then the framing bit.
    std::vector<unsigned char> emptyComment { 3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1 };
    auto first = packetOf (identification, true, 0), second = packetOf (emptyComment, false, 1), third = packetOf (setup, false, 2);
    if (vorbis_synthesis_headerin (&info, &comment, &first) != 0 || vorbis_synthesis_headerin (&info, &comment, &second) != 0
        || vorbis_synthesis_headerin (&info, &comment, &third) != 0 || info.channels != channels)
        return false;
    // libvorbis builds its decoding tables here and refuses a codebook whose code it cannot build.
    // A refused stream is never decoded: its half-built tables stay unused.
    if (vorbis_synthesis_init (&dsp, &info) != 0)
        return false;
    dspReady = true;
    blockReady = vorbis_block_init (&dsp, &block) == 0;
    return blockReady;
}

bool OggVorbisSource::decodeNextPacket()
{
    ogg_packet packet {};
    int index = 0;
    if (packetsWithoutAudio >= maxPacketsWithoutAudio || ! nextPacket (packet, index))
        return false;
    if (vorbis_synthesis (&block, &packet) == 0)
        vorbis_synthesis_blockin (&dsp, &block);
    if (vorbis_synthesis_pcmout (&dsp, nullptr) == 0)
        ++packetsWithoutAudio;
    return true;
}

int OggVorbisSource::read (float* const* channels, int frames)
{
    int written = 0;
    while (written < frames)
    {
        float** pcm = nullptr;
        const int available = vorbis_synthesis_pcmout (&dsp, &pcm);
        if (available > 0)
        {
            const int n = std::min (available, frames - written);
            for (int ch = 0; ch < numChannels; ++ch)
                std::copy (pcm[ch], pcm[ch] + n, channels[ch] + written);
            vorbis_synthesis_read (&dsp, n);
            written += n;
            packetsWithoutAudio = 0;
            input.madeProgress();
        }
        else if (! decodeNextPacket())
        {
            break;
        }
    }
    return written;
}
