#pragma once

#include <memory>
#include <vector>

#include "engine/reference/BoundedFileInput.h"
#include "engine/reference/ReferenceAudioSource.h"

// Decodes a FLAC file from its start through libFLAC's stream decoder, frame by frame as it reads:
// no seek, no length taken on trust. Only STREAMINFO among the metadata blocks is parsed (the rest
// are skipped by libFLAC), and a frame whose channel count, sample size or rate differs from
// STREAMINFO ends the stream, so what the header promised is what is decoded. The file is read
// through BoundedFileInput.
class FlacSource final : public ReferenceAudioSource
{
public:
    explicit FlacSource (std::unique_ptr<juce::InputStream> file);
    // Reads the stream's headers: false when it cannot be decoded (nothing may be read then).
    bool start();

    ~FlacSource() override;

    int read (float* const* channels, int frames) override;

    struct Callbacks;

private:

    BoundedFileInput input;
    void* decoder = nullptr; // FLAC__StreamDecoder
    unsigned bitsPerSample = 0, rate = 0;
    bool sawInfo = false, haveInfo = false, readingMetadata = false, ended = false;
    std::vector<std::vector<float>> frame; // the last decoded frame, per channel
    int frameLength = 0, frameRead = 0;
};
