/*
 * Decodes MP3 through libmpg123 behind a JUCE AudioFormatReader. open creates the decoder handle,
 * limits its output to stereo 32-bit float at every rate the library lists, routes its reads and
 * seeks to the JUCE InputStream through two static callbacks, scans for the length, then rewinds.
 * readSamples seeks only when asked for a sample other than the next one, decodes up to 1024
 * frames per call and deinterleaves them into float destinations. createReaderFor returns the
 * reader only if open succeeded.
 */
#include "views/spectrum/Mpg123AudioFormat.h"

#include <mpg123.h>

namespace
{
constexpr int outputChannels = 2;

class Mpg123Reader final : public juce::AudioFormatReader
{
public:
    // The base class takes ownership of source as input and deletes it when the reader is
    // destroyed.
    explicit Mpg123Reader (juce::InputStream* source) : AudioFormatReader (source, "MP3 file") {}

    ~Mpg123Reader() override
    {
        if (handle != nullptr)
            mpg123_delete (handle);
    }

    bool open()
    {
        handle = mpg123_new (nullptr, nullptr);
        if (handle == nullptr)
            return false;

        // FORCE_STEREO turns a mono file into two equal channels, which is what lets the check
        // below demand exactly two.
        mpg123_param (handle, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
        // Clears every accepted output format first, so the loop below leaves stereo float as the
        // only one.
        mpg123_format_none (handle);
        const long* rates = nullptr;
        size_t numRates = 0;
        mpg123_rates (&rates, &numRates);
        for (size_t i = 0; i < numRates; ++i)
            mpg123_format (handle, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);

        if (mpg123_replace_reader_handle (handle, &readFromStream, &seekInStream, nullptr) != MPG123_OK
            || mpg123_open_handle (handle, input) != MPG123_OK)
            return false;

        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0
            || channels != outputChannels || encoding != MPG123_ENC_FLOAT_32)
            return false;

        // The header's length can lie; a scan counts the frames the file really holds.
        mpg123_scan (handle);
        const auto length = mpg123_length (handle);
        sampleRate = (double) rate;
        numChannels = outputChannels;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        // A negative result, an error code, becomes a length of 0.
        lengthInSamples = length > 0 ? (juce::int64) length : 0;
        // The scan leaves the stream away from the start, so decoding must rewind before the first
        // read.
        return mpg123_seek (handle, 0, SEEK_SET) >= 0;
    }

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // position is the next sample the decoder will produce, so sequential reads skip the seek.
        if (startSampleInFile != position)
        {
            if (mpg123_seek (handle, (off_t) startSampleInFile, SEEK_SET) < 0)
                return clearFrom (destSamples, numDestChannels, startOffsetInDestBuffer, numSamples);
            position = startSampleInFile;
        }

        // Counts calls that returned no frames but reported a new format; a ninth one ends the
        // read.
        int stalls = 0;
        while (numSamples > 0)
        {
            float interleaved[outputChannels * 1024];
            const int wanted = std::min (numSamples, 1024);
            size_t bytesDone = 0;
            const int result = mpg123_read (handle, interleaved, (size_t) wanted * outputChannels * sizeof (float), &bytesDone);
            // Any partial trailing frame in bytesDone is dropped by the integer division.
            const int frames = (int) (bytesDone / (outputChannels * sizeof (float)));

            // Destinations are float despite the int pointers because usesFloatingPointData is
            // set; channels past the second repeat the second, and null channels are skipped.
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (auto* dest = reinterpret_cast<float*> (destSamples[ch]))
                    for (int i = 0; i < frames; ++i)
                        dest[startOffsetInDestBuffer + i] = interleaved[i * outputChannels + std::min (ch, outputChannels - 1)];

            startOffsetInDestBuffer += frames;
            numSamples -= frames;
            position += frames;

            // The end, an error, or a decoder that keeps returning nothing.
            if (frames == 0 && (result != MPG123_NEW_FORMAT || ++stalls > 8))
                return clearFrom (destSamples, numDestChannels, startOffsetInDestBuffer, numSamples);
        }
        return true;
    }

private:
    // Zeroes what is left of each destination and returns false, so a failed read never leaves
    // stale samples.
    static bool clearFrom (int* const* dest, int numDestChannels, int offset, int numSamples)
    {
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (dest[ch] != nullptr)
                juce::zeromem (dest[ch] + offset, sizeof (int) * (size_t) std::max (0, numSamples));
        return false;
    }

    static mpg123_ssize_t readFromStream (void* stream, void* buffer, size_t numBytes)
    {
        // Caps each request at 1 MiB so the cast to int cannot overflow.
        return static_cast<juce::InputStream*> (stream)->read (buffer, (int) std::min<size_t> (numBytes, 1 << 20));
    }

    static off_t seekInStream (void* stream, off_t offset, int whence)
    {
        auto* in = static_cast<juce::InputStream*> (stream);
        juce::int64 target = offset;
        if (whence == SEEK_CUR)
            target += in->getPosition();
        else if (whence == SEEK_END)
            target += in->getTotalLength();
        if (target < 0 || ! in->setPosition (target))
            return -1;
        return (off_t) in->getPosition();
    }

    mpg123_handle* handle = nullptr;
    juce::int64 position = 0;
};
} // namespace

Mpg123AudioFormat::Mpg123AudioFormat() : AudioFormat ("MP3 file", ".mp3") {}

juce::AudioFormatReader* Mpg123AudioFormat::createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails)
{
    auto reader = std::make_unique<Mpg123Reader> (source);
    if (reader->open())
        return reader.release();
    // Clearing input keeps the reader's destructor from deleting a stream the caller still owns.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return nullptr;
}
