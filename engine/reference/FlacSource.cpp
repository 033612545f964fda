/*
 * Decodes FLAC through libFLAC's callback interface. start creates the decoder, keeps only
 * STREAMINFO and runs it through the metadata, where the metadata callback records the format.
 * read copies out of the last decoded frame and asks libFLAC for one more frame each time that
 * frame is used up. The read callback pulls bytes through BoundedFileInput. The write callback
 * converts each frame to float and resets the no-audio bound. The stall count ends a stream that
 * keeps producing no frame.
 */
#include "engine/reference/FlacSource.h"

#include <algorithm>

#include <FLAC/stream_decoder.h>

namespace
{
// Decoder calls in a row that give no frame: libFLAC reads on by itself while it looks for the next
// frame, so more than a few means it is making no progress.
constexpr int maxStalls = 64;

FLAC__StreamDecoder* decoderOf (void* d) noexcept { return static_cast<FLAC__StreamDecoder*> (d); }
} // namespace

struct FlacSource::Callbacks
{
    static FLAC__StreamDecoderReadStatus read (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data)
    {
        auto& self = *static_cast<FlacSource*> (data);
        if (self.readingMetadata)
            self.input.madeProgress(); // metadata blocks (pictures) may be megabytes; only the total bounds them
        *bytes = (size_t) self.input.read (buffer, (int) std::min<size_t> (*bytes, 1 << 20));
        return *bytes > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* f, const FLAC__int32* const buffer[], void* data)
    {
        auto& self = *static_cast<FlacSource*> (data);
        const auto& h = f->header;
        // A frame arriving without a valid STREAMINFO, or changing channels, sample size or rate,
        // aborts decoding; read then sees the ABORTED state and ends.
        if (! self.haveInfo || (int) h.channels != self.numChannels || h.bits_per_sample != self.bitsPerSample || h.sample_rate != self.rate)
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;

        // Samples of b bits span plus or minus 2^(b-1). For 16 bits the scale is 1/32768, so
        // -32768 becomes -1.0. The 4..32 check in metadata keeps this shift inside 32 bits.
        const float scale = 1.0f / (float) (1u << (self.bitsPerSample - 1));
        const int n = (int) h.blocksize;
        for (int ch = 0; ch < self.numChannels; ++ch)
        {
            auto& out = self.frame[(size_t) ch];
            out.resize ((size_t) n);
            for (int i = 0; i < n; ++i)
                out[(size_t) i] = (float) buffer[ch][i] * scale;
        }
        self.frameLength = n;
        self.frameRead = 0;
        self.input.madeProgress();
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* data)
    {
        auto& self = *static_cast<FlacSource*> (data);
        if (m->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        if (self.sawInfo) // a second one: which would libFLAC follow? Neither.
        {
            // Clearing haveInfo makes start return false and makes every later frame abort.
            self.haveInfo = false;
            return;
        }
        self.sawInfo = true;
        const auto& info = m->data.stream_info;
        self.bitsPerSample = info.bits_per_sample;
        self.rate = info.sample_rate;
        // The base class's setFormat must accept the rate and channel count as well.
        self.haveInfo = self.setFormat ((double) info.sample_rate, (int) info.channels) && info.bits_per_sample >= 4
                        && info.bits_per_sample <= 32;
        // One buffer per channel; the max keeps a negative count from becoming a huge size.
        self.frame.resize ((size_t) std::max (0, self.numChannels));
    }

    // Decoder errors are not acted on here; read stops through the decoder state or the stall
    // count instead.
    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
};

FlacSource::FlacSource (std::unique_ptr<juce::InputStream> file) : input (std::move (file)) {}

FlacSource::~FlacSource()
{
    if (decoder != nullptr)
    {
        FLAC__stream_decoder_finish (decoderOf (decoder));
        FLAC__stream_decoder_delete (decoderOf (decoder));
    }
}

bool FlacSource::start()
{
    decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return false;
    auto* d = decoderOf (decoder);
    // No MD5 check, and of all metadata blocks only STREAMINFO reaches the metadata callback.
    FLAC__stream_decoder_set_md5_checking (d, false);
    FLAC__stream_decoder_set_metadata_ignore_all (d);
    FLAC__stream_decoder_set_metadata_respond (d, FLAC__METADATA_TYPE_STREAMINFO);
    if (FLAC__stream_decoder_init_stream (d, &Callbacks::read, nullptr, nullptr, nullptr, nullptr, &Callbacks::write, &Callbacks::metadata,
                                          &Callbacks::error, this)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return false;
    // While this flag is set, the read callback treats every chunk as progress, so only the total
    // byte bound limits large metadata.
    readingMetadata = true;
    const bool read = FLAC__stream_decoder_process_until_end_of_metadata (d);
    readingMetadata = false;
    return read && haveInfo;
}

int FlacSource::read (float* const* channels, int frames)
{
    int written = 0, stalls = 0;
    while (written < frames)
    {
        // Samples left from the last frame are handed out before anything new is decoded.
        if (frameRead < frameLength)
        {
            const int n = std::min (frameLength - frameRead, frames - written);
            for (int ch = 0; ch < numChannels; ++ch)
                std::copy_n (frame[(size_t) ch].data() + frameRead, n, channels[ch] + written);
            frameRead += n;
            written += n;
            stalls = 0;
            continue;
        }
        if (ended)
            break;
        auto* d = decoderOf (decoder);
        const bool ok = FLAC__stream_decoder_process_single (d);
        const auto state = FLAC__stream_decoder_get_state (d);
        // When the same call that ends the stream also decoded a frame, the loop still copies that
        // frame out before it reaches the ended check and stops.
        ended = ! ok || state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED
                || (frameRead >= frameLength && ++stalls > maxStalls);
    }
    // This is less than frames only once the stream has ended.
    return written;
}
