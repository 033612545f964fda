#pragma once

// Ogg Vorbis streams for the reference-file tests: the signal encoded by libvorbis, its packets kept,
// and pages built from them (libogg) in whatever order and shape a test wants.
#include <cstring>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include "ReferenceFileTestSupport.h"

namespace reference_test
{
struct Packet
{
    Bytes data;
    ogg_int64_t granule = -1;
};

struct VorbisPackets
{
    Packet identification, comment, setup;
    std::vector<Packet> audio;
};

inline Packet packetOf (const ogg_packet& p) { return { Bytes ((const char*) p.packet, (size_t) p.bytes), p.granulepos }; }

// The signal through libvorbis's encoder (quality 0.4, 44.1 kHz), every packet kept.
inline VorbisPackets encodeVorbis (const Signal& s)
{
    VorbisPackets out;
    vorbis_info info;
    vorbis_info_init (&info);
    vorbis_encode_init_vbr (&info, Signal::channels, 44100, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init (&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init (&dsp, &info);
    vorbis_block block;
    vorbis_block_init (&dsp, &block);

    ogg_packet id, com, setup;
    vorbis_analysis_headerout (&dsp, &comment, &id, &com, &setup);
    out.identification = packetOf (id);
    out.comment = packetOf (com);
    out.setup = packetOf (setup);

    const auto drain = [&]
    {
        while (vorbis_analysis_blockout (&dsp, &block) == 1)
        {
            vorbis_analysis (&block, nullptr);
            vorbis_bitrate_addblock (&block);
            ogg_packet p;
            while (vorbis_bitrate_flushpacket (&dsp, &p) == 1)
                out.audio.push_back (packetOf (p));
        }
    };
    for (int at = 0; at < s.frames; at += 1024)
    {
        const int n = std::min (1024, s.frames - at);
        float** buffer = vorbis_analysis_buffer (&dsp, n);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < Signal::channels; ++ch)
                buffer[ch][i] = (float) s.samples[(size_t) ((at + i) * Signal::channels + ch)] / 32768.0f;
        vorbis_analysis_wrote (&dsp, n);
        drain();
    }
    vorbis_analysis_wrote (&dsp, 0);
    drain();

    vorbis_block_clear (&block);
    vorbis_dsp_clear (&dsp);
    vorbis_comment_clear (&comment);
    vorbis_info_clear (&info);
    return out;
}

// Pages of one logical stream, made by libogg from the packets handed in.
class OggPages
{
public:
    explicit OggPages (int serial = 0x0dd) { ogg_stream_init (&stream, serial); }
    ~OggPages() { ogg_stream_clear (&stream); }

    // Queues a packet; its pages come out as libogg fills them (or all at once with `flush`).
    void add (const Packet& p, bool last = false, bool flush = false)
    {
        ogg_packet op {};
        op.packet = (unsigned char*) p.data.data();
        op.bytes = (long) p.data.size();
        op.b_o_s = count == 0 ? 1 : 0;
        op.e_o_s = last ? 1 : 0;
        op.granulepos = p.granule;
        op.packetno = count++;
        ogg_stream_packetin (&stream, &op);
        ogg_page page;
        while (flush ? ogg_stream_flush (&stream, &page) != 0 : ogg_stream_pageout (&stream, &page) != 0)
            pages.push_back (Bytes ((const char*) page.header, (size_t) page.header_len) + Bytes ((const char*) page.body, (size_t) page.body_len));
    }

    void headers (const VorbisPackets& v, const Packet* comment = nullptr)
    {
        add (v.identification, false, true);
        add (comment != nullptr ? *comment : v.comment);
        add (v.setup, false, true);
    }

    // Every page from `from` on, back to back.
    Bytes bytes (size_t from = 0, size_t to = SIZE_MAX) const
    {
        Bytes out;
        for (size_t i = from; i < std::min (to, pages.size()); ++i)
            out += pages[i];
        return out;
    }

    std::vector<Bytes> pages;

private:
    ogg_stream_state stream {};
    ogg_int64_t count = 0;
};

// An empty page (no packets) of a stream that never began; its CRC is right.
inline Bytes emptyPage (int serial, uint32_t sequence)
{
    Bytes header = Bytes ("OggS", 4) + '\0' + '\0' + le64 (~uint64_t (0)) + le32 ((uint32_t) serial) + le32 (sequence) + le32 (0) + '\0';
    ogg_page page {};
    page.header = (unsigned char*) header.data();
    page.header_len = (long) header.size();
    page.body = nullptr;
    page.body_len = 0;
    ogg_page_checksum_set (&page);
    return header;
}
} // namespace reference_test
