#pragma once

#include <cstddef>
#include <cstdint>

// Checks of a Vorbis stream's identification and setup headers before libvorbis reads them.
// libvorbis 1.3.7 trusts a setup header: a codebook of dimension 0, a classbook whose words cannot
// all be entries, or a floor with two equal x positions make it divide by zero or loop while it
// decodes audio, and its allocations follow the header's counts. What libvorbis itself refuses when
// decoding is set up (a code tree its lengths do not fill, for one) is left to it: the decoder is
// set up once, and a refusal there refuses the file.
class OggVorbisChecks
{
public:
    // Codebook values (entries x dimension) over all codebooks, and classbook partition words: what
    // libvorbis allocates and fills when it sets up decoding. Its own encoder uses at most about
    // 64 000 values (quality 5, 192 kHz).
    static constexpr long long maxCodebookValues = 1LL << 20;
    static constexpr long long maxPartitionWords = 1LL << 16;

    // Identification header packet: true when libvorbis may open a stream with it; sets the channel
    // count and rate.
    static bool identificationIsSafe (const uint8_t* packet, size_t size, int& channels, double& rate);
    // Setup header packet of a stream of `channels` channels: true when every codebook, floor,
    // residue, mapping and mode is well formed and safe for libvorbis to decode with.
    static bool setupIsSafe (const uint8_t* packet, size_t size, int channels);
};
