/*
 * Decodes MPEG audio through libmpg123, with its file I/O replaced by callbacks on
 * BoundedFileInput. start limits output to 32-bit float stereo at every rate the library lists,
 * opens the handle over input and checks the first format. read decodes into an interleaved buffer
 * and splits it into the caller's channel arrays. It ends the stream on the end, an error, a rate
 * change, or more than maxStalls empty reads in a row.
 */
#include "engine/reference/Mpg123Source.h"

#include <algorithm>

#include <mpg123.h>

namespace
{
constexpr int outputChannels = 2;
constexpr int maxStalls = 8; // reads in a row that give nothing, the end aside

mpg123_ssize_t readFromInput (void* input, void* buffer, size_t numBytes)
{
    // Requests are capped at 1 MiB. A return of 0 means the file's end or a reached bound.
    return static_cast<BoundedFileInput*> (input)->read (buffer, (int) std::min<size_t> (numBytes, 1 << 20));
}

off_t seekInInput (void* input, off_t offset, int whence)
{
    auto* in = static_cast<BoundedFileInput*> (input);
    juce::int64 target = offset;
    // SEEK_CUR and SEEK_END are made absolute. For example, offset -128 from SEEK_END on a
    // 1000-byte file targets 872. Targets outside 0..length, or a failed setPosition, return -1.
    if (whence == SEEK_CUR)
        target += in->getPosition();
    else if (whence == SEEK_END)
        target += in->getTotalLength();
    if (target < 0 || target > in->getTotalLength() || ! in->setPosition (target))
        return -1;
    return (off_t) in->getPosition();
}
} // namespace

Mpg123Source::Mpg123Source (std::unique_ptr<juce::InputStream> file) : input (std::move (file)) {}

Mpg123Source::~Mpg123Source()
{
    if (handle != nullptr)
        mpg123_delete (handle);
}

bool Mpg123Source::start()
{
    handle = mpg123_new (nullptr, nullptr);
    if (handle == nullptr)
        return false;

    // ID3v2 tags are skipped unparsed and a second stream glued after the first is not decoded. The
    // file's end is looked at once (a tag there is not decoded as audio): a seek and a 128-byte read.
    mpg123_param (handle, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_SKIP_ID3V2 | MPG123_NO_FRANKENSTEIN, 0.0);
    mpg123_format_none (handle);
    const long* rates = nullptr;
    size_t numRates = 0;
    mpg123_rates (&rates, &numRates);
    // Only stereo float is ever allowed, so the channel and encoding checks below reject anything
    // else getformat reports.
    for (size_t i = 0; i < numRates; ++i)
        mpg123_format (handle, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);

    if (mpg123_replace_reader_handle (handle, &readFromInput, &seekInInput, nullptr) != MPG123_OK
        || mpg123_open_handle (handle, &input) != MPG123_OK)
        return false;

    int channels = 0, encoding = 0;
    return mpg123_getformat (handle, &rate, &channels, &encoding) == MPG123_OK && channels == outputChannels
           && encoding == MPG123_ENC_FLOAT_32 && setFormat ((double) rate, outputChannels);
}

int Mpg123Source::read (float* const* channels, int frames)
{
    int written = 0, stalls = 0;
    while (written < frames && ! ended)
    {
        // At most 4096 frames per call, so interleaved holds at most 8192 floats.
        const int wanted = std::min (frames - written, 4096);
        interleaved.resize ((size_t) wanted * outputChannels);
        size_t bytes = 0;
        const int result = mpg123_read (handle, interleaved.data(), interleaved.size() * sizeof (float), &bytes);
        // One stereo float frame is 8 bytes: 32768 bytes give 4096 frames. A trailing partial
        // frame is dropped.
        const int got = (int) (bytes / (outputChannels * sizeof (float)));
        for (int ch = 0; ch < outputChannels; ++ch)
            for (int i = 0; i < got; ++i)
                channels[ch][written + i] = interleaved[(size_t) (i * outputChannels + ch)];
        written += got;
        if (got > 0)
        {
            stalls = 0;
            // Decoded audio restarts BoundedFileInput's no-audio bound.
            input.madeProgress();
        }

        if (result == MPG123_NEW_FORMAT)
        {
            long newRate = 0;
            int newChannels = 0, encoding = 0;
            // Frames returned with the new format are already copied out. Decoding continues only
            // at the same rate.
            ended = mpg123_getformat (handle, &newRate, &newChannels, &encoding) != MPG123_OK || newRate != rate;
        }
        else if (result != MPG123_OK || (got == 0 && ++stalls > maxStalls))
        {
            ended = true; // the end, an error, or a decoder that keeps giving nothing
        }
    }
    return written;
}
