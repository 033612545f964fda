#pragma once

#include <memory>

#include <juce_core/juce_core.h>

// The file under a compressed stream's decoder, read only as far as the audio needs: reads come
// back empty, as at the file's end, once either bound below is reached. So a file's shape (empty
// pages of another stream, packets or frames that decode to nothing, junk between frames) cannot keep
// the message thread reading, however large the file.
class BoundedFileInput
{
public:
    // Bytes read at most: the 6000 blocks of the densest common streams fit inside (six-channel
    // Vorbis at its top quality: about 180 MB; 160 kbit/s MP3 at 8 kHz: 123 MB).
    static constexpr juce::int64 maxBytes = juce::int64 (256) << 20;
    // Bytes read at most since the decoder last gave audio (or a stream's headers made progress):
    // real streams give audio every few kilobytes, multiplexed video every few megabytes at most.
    static constexpr juce::int64 maxBytesWithoutAudio = juce::int64 (16) << 20;

    explicit BoundedFileInput (std::unique_ptr<juce::InputStream> f) : file (std::move (f)) {}

    // Up to n bytes from the current position; 0 at the file's end or at a bound.
    int read (void* dest, int n)
    {
        const auto allowed = std::min (maxBytes - total, maxBytesWithoutAudio - sinceAudio);
        if (allowed <= 0 || n <= 0)
            return 0;
        const int got = std::max (0, file->read (dest, (int) std::min<juce::int64> (n, allowed)));
        total += got;
        sinceAudio += got;
        return got;
    }

    // The decoder gave audio, or a stream's headers grew: the bound on bytes without audio starts again.
    void madeProgress() noexcept { sinceAudio = 0; }

    bool setPosition (juce::int64 pos) { return file->setPosition (pos); }
    juce::int64 getPosition() { return file->getPosition(); }
    juce::int64 getTotalLength() { return file->getTotalLength(); }
    bool reachedABound() const noexcept { return total >= maxBytes || sinceAudio >= maxBytesWithoutAudio; }

private:
    std::unique_ptr<juce::InputStream> file;
    juce::int64 total = 0, sinceAudio = 0;
};
