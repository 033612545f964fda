#pragma once

#include <memory>
#include <vector>

#include "engine/reference/BoundedFileInput.h"
#include "engine/reference/ReferenceAudioSource.h"

struct mpg123_handle_struct;

// Decodes MPEG audio (MP3) from the file's start through libmpg123, which is fuzzed upstream (the
// framework's own MP3 decoder overruns its buffers on corrupt files). Output is two channels of
// float (a mono file gives the same signal twice). The stream is decoded as it is read: no scan of
// the whole file for its length, no seek; the file is read through BoundedFileInput, and a change
// of sample rate inside the stream ends it.
class Mpg123Source final : public ReferenceAudioSource
{
public:
    explicit Mpg123Source (std::unique_ptr<juce::InputStream> file);
    // Reads the stream's headers: false when it cannot be decoded (nothing may be read then).
    bool start();

    ~Mpg123Source() override;

    int read (float* const* channels, int frames) override;

private:

    BoundedFileInput input;
    mpg123_handle_struct* handle = nullptr;
    long rate = 0;
    bool ended = false;
    std::vector<float> interleaved;
};
