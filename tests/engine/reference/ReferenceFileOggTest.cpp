// Ogg Vorbis files bent into the shapes that cost time or memory (runs of empty pages of another
// stream, packets that decode to nothing, one huge packet, a huge comment) and setup headers at the
// edge of what libvorbis decodes: each loads with the curve of the audio before the bent part, or is
// refused, with the curve left alone.
#include <gtest/gtest.h>

#include "OggTestStreams.h"
#include "engine/reference/BoundedFileInput.h"

namespace
{
using namespace reference_test;

const VorbisPackets& vorbis()
{
    static const VorbisPackets v = encodeVorbis (Signal (6 * 8192));
    return v;
}

// Headers, then each audio packet on a page of its own, so a file cut after audio page k holds
// exactly what the longer files below hold before their bent part. `extra` goes after page `at`.
struct Stream
{
    explicit Stream (const Packet* comment = nullptr)
    {
        pages.headers (vorbis(), comment);
        headerPages = pages.pages.size();
        for (size_t i = 0; i < vorbis().audio.size(); ++i)
            pages.add (vorbis().audio[i], i + 1 == vorbis().audio.size(), true);
    }

    // The pages of the first `k` audio packets.
    Bytes upTo (size_t k) const { return pages.bytes (0, headerPages + k); }
    Bytes from (size_t k) const { return pages.bytes (headerPages + k); }
    Bytes all() const { return pages.bytes(); }

    OggPages pages;
    size_t headerPages = 0;
};

// The audio packet after which the bent part goes: far enough in for a whole block before it, with
// more blocks after it.
constexpr size_t cutAt = 24;

TEST (ReferenceFileOgg, TheStreamsBelowHoldBlocksOnBothSidesOfTheCut)
{
    const Stream s;
    ASSERT_GT (vorbis().audio.size(), cutAt + 16);
    const auto whole = curveOf (s.all(), ".ogg");
    const auto cut = curveOf (s.upTo (cutAt), ".ogg");
    ASSERT_TRUE (whole && cut);
    EXPECT_NE (whole, cut);
}

TEST (ReferenceFileOgg, AShortRunOfAnotherStreamsEmptyPagesIsPassedOver)
{
    const Stream s;
    Bytes run;
    for (uint32_t i = 0; run.size() < (size_t) 4 << 20; ++i)
        run += emptyPage (0x5eed, i);
    EXPECT_EQ (curveOf (s.upTo (cutAt) + run + s.from (cutAt), ".ogg"), curveOf (s.all(), ".ogg"));
}

TEST (ReferenceFileOgg, ALongRunOfAnotherStreamsEmptyPagesEndsTheStream)
{
    const Stream s;
    Bytes run;
    for (uint32_t i = 0; run.size() < (size_t) BoundedFileInput::maxBytesWithoutAudio + (1 << 20); ++i)
        run += emptyPage (0x5eed, i);
    EXPECT_EQ (curveOf (s.upTo (cutAt) + run + s.from (cutAt), ".ogg"), curveOf (s.upTo (cutAt), ".ogg"));
}

// The stream with `count` copies of `packet` between audio packets cutAt - 1 and cutAt.
Bytes withPacketsInside (const Packet& packet, int count)
{
    OggPages pages;
    pages.headers (vorbis());
    for (size_t i = 0; i < cutAt; ++i)
        pages.add (vorbis().audio[i], false, true);
    for (int i = 0; i < count; ++i)
        pages.add (packet);
    for (size_t i = cutAt; i < vorbis().audio.size(); ++i)
        pages.add (vorbis().audio[i], i + 1 == vorbis().audio.size(), true);
    return pages.bytes();
}

TEST (ReferenceFileOgg, OneBytePacketsThatAreNotAudioEndTheStream)
{
    const Stream s;
    EXPECT_EQ (curveOf (withPacketsInside ({ Bytes (1, '\1') }, 1000000), ".ogg"), curveOf (s.upTo (cutAt), ".ogg"));
}

TEST (ReferenceFileOgg, OneByteAudioPacketsLoadAFiniteCurve)
{
    // Each is a short block with every channel unused, which libvorbis decodes (frames of silence
    // overlapped with the blocks around them); the stream goes on after them.
    const auto curve = curveOf (withPacketsInside ({ Bytes (1, '\0') }, 200000), ".ogg");
    ASSERT_TRUE (curve.has_value());
    EXPECT_NE (curve, curveOf (Stream().all(), ".ogg"));
    for (const auto v : *curve)
        ASSERT_TRUE (std::isfinite (v) && v >= -120.0f);
}

TEST (ReferenceFileOgg, AnAudioPacketPastItsBoundEndsTheStream)
{
    const Stream s;
    Packet huge { Bytes ((size_t) 2 << 20, '\0'), -1 };
    EXPECT_EQ (curveOf (withPacketsInside (huge, 1), ".ogg"), curveOf (s.upTo (cutAt), ".ogg"));
}

class ReferenceFileOggComment : public ::testing::TestWithParam<size_t>
{
};

TEST_P (ReferenceFileOggComment, IsNeverDecodedWhateverItsSize)
{
    // Cover art can make a comment header megabytes long; the curve does not depend on it.
    Packet comment = vorbis().comment;
    comment.data += Bytes (GetParam(), 'c');
    const Stream plain, commented (&comment);
    EXPECT_EQ (curveOf (commented.all(), ".ogg"), curveOf (plain.all(), ".ogg"));
}

INSTANTIATE_TEST_SUITE_P (Sizes, ReferenceFileOggComment, ::testing::Values (size_t (1000), size_t (3) << 20, size_t (20) << 20),
                          [] (const auto& info) { return std::to_string (info.param) + "Bytes"; });

// A minimal stream, written bit by bit: one channel, two codebooks (the first a classbook of one
// entry whose codeword length is given), a floor 1 of no partitions, a residue without stages; audio
// packets that leave the channel unused (silence).
Bytes oneEntryCodebookStream (int codewordLength)
{
    Bytes setup;
    int bit = 0;
    const auto put = [&] (uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i, ++bit)
        {
            if ((bit & 7) == 0)
                setup += '\0';
            if (((v >> i) & 1) != 0)
                setup.back() = char (setup.back() | (1 << (bit & 7)));
        }
    };
    for (const char c : Bytes ("\x05vorbis", 7))
        put ((uint8_t) c, 8);
    put (1, 8);                                                                      // two codebooks
    put (0x564342, 24), put (1, 16), put (1, 24), put (0, 1), put (0, 1), put ((uint32_t) codewordLength - 1, 5), put (0, 4);
    put (0x564342, 24), put (1, 16), put (2, 24), put (0, 1), put (0, 1), put (0, 5), put (0, 5); // two codewords of length 1
    put (1, 4), put (0, 32), put (0, 32), put (0, 4), put (0, 1), put (0, 1), put (0, 1);         // with values
    put (0, 6), put (0, 16);                                                         // time
    put (0, 6), put (1, 16), put (0, 5), put (0, 2), put (4, 4);                     // floor 1
    put (0, 6), put (0, 16), put (0, 24), put (0, 24), put (0, 24), put (0, 6), put (0, 8), put (0, 3), put (0, 1); // residue 0
    put (0, 6), put (0, 16), put (0, 1), put (0, 1), put (0, 2), put (0, 8), put (0, 8), put (0, 8);             // mapping
    put (0, 6), put (0, 1), put (0, 16), put (0, 16), put (0, 8);                    // mode
    put (1, 1);

    const Bytes id = Bytes ("\x01vorbis", 7) + le32 (0) + '\1' + le32 (44100) + le32 (0) + le32 (0) + le32 (0) + '\xb8' + '\1';
    OggPages pages;
    pages.add ({ id, 0 }, false, true);
    pages.add (vorbis().comment);
    pages.add ({ setup, 0 }, false, true);
    for (int i = 0; i < 200; ++i)
        pages.add ({ Bytes (1, '\0'), -1 }, i == 199);
    return pages.bytes();
}

TEST (ReferenceFileOgg, ACodebookOfOneEntryDecodesWhenLibvorbisBuildsIt)
{
    // libvorbis 1.3.7 builds the code of a single codeword only at length 1, and refuses it at any
    // other length when decoding is set up: the reader follows it both ways.
    const auto one = curveOf (oneEntryCodebookStream (1), ".ogg");
    ASSERT_TRUE (one.has_value());
    for (const auto v : *one)
        ASSERT_EQ (v, -120.0f);
    EXPECT_FALSE (curveOf (oneEntryCodebookStream (3), ".ogg").has_value());
}
} // namespace
