/*
 * Opens a dropped reference file by its name's ending alone: the kind picks one reader, the file
 * is opened through RegularFileStream, and the stream goes either to the WAV/AIFF chunk walk
 * followed by PcmSource or to a decoder whose headers must read. measure chains open with
 * ReferenceSpectrum's measurement.
 */
#include "engine/reference/ReferenceFileReader.h"

#include "engine/RegularFileStream.h"
#include "engine/reference/FlacSource.h"
#include "engine/reference/Mpg123Source.h"
#include "engine/reference/OggVorbisSource.h"
#include "engine/reference/PcmSource.h"
#include "engine/reference/ReferenceSpectrum.h"
#include "engine/reference/WavAiffParser.h"

namespace
{
enum class Kind
{
    none,
    wave,
    aiff,
    flac,
    mp3,
    ogg
};

// The first ending in the table that matches wins, ignoring case: "Mix.AIFC" gives aiff,
// "take.wav.bak" gives none.
Kind kindOf (const juce::String& name)
{
    static const std::pair<const char*, Kind> endings[] = { { ".wav", Kind::wave }, { ".aif", Kind::aiff }, { ".aiff", Kind::aiff },
                                                            { ".aifc", Kind::aiff }, { ".flac", Kind::flac }, { ".mp3", Kind::mp3 },
                                                            { ".ogg", Kind::ogg } };
    for (const auto& [ending, kind] : endings)
        if (name.endsWithIgnoreCase (ending))
            return kind;
    return Kind::none;
}

// The chunk walk reads a few bytes at a time: through a buffer, one system call per 64 KB.
constexpr int chunkWalkBuffer = 64 << 10;

std::unique_ptr<ReferenceAudioSource> openPcm (std::unique_ptr<juce::InputStream> file, bool wave)
{
    std::optional<PcmLayout> layout;
    {
        // The buffered stream does not own the file and is destroyed at the end of this block,
        // before the file moves to PcmSource; PcmSource sets its own position on every read, so
        // the buffered stream's read-ahead has no effect on it.
        juce::BufferedInputStream buffered (file.get(), chunkWalkBuffer, false);
        layout = wave ? WavAiffParser::parseWave (buffered) : WavAiffParser::parseAiff (buffered);
    }
    if (! layout)
        return nullptr;
    return std::make_unique<PcmSource> (std::move (file), *layout);
}

// A decoder whose headers were read, or null.
template <typename Source>
std::unique_ptr<ReferenceAudioSource> started (std::unique_ptr<juce::InputStream> file)
{
    // A decoder is handed out only after start succeeded, since nothing may be read from one that
    // failed.
    auto source = std::make_unique<Source> (std::move (file));
    if (! source->start())
        return nullptr;
    return source;
}
} // namespace

bool ReferenceFileReader::acceptsFileName (const juce::String& name)
{
    return kindOf (name) != Kind::none;
}

std::unique_ptr<ReferenceAudioSource> ReferenceFileReader::open (const juce::File& file)
{
    const auto kind = kindOf (file.getFileName());
    if (kind == Kind::none)
        return nullptr;
    auto in = RegularFileStream::open (file);
    if (in == nullptr)
        return nullptr;
    switch (kind)
    {
        case Kind::wave: return openPcm (std::move (in), true);
        case Kind::aiff: return openPcm (std::move (in), false);
        case Kind::flac: return started<FlacSource> (std::move (in));
        case Kind::mp3: return started<Mpg123Source> (std::move (in));
        case Kind::ogg: return started<OggVorbisSource> (std::move (in));
        // Never reached with none, which returned earlier; listing it keeps every enumerator
        // handled.
        case Kind::none: break;
    }
    return nullptr;
}

std::optional<std::vector<float>> ReferenceFileReader::measure (const juce::File& file, const std::vector<float>& frequencies)
{
    // An unreadable or unknown file gives nothing without any analysis.
    auto source = open (file);
    if (source == nullptr)
        return std::nullopt;
    return ReferenceSpectrum::measure (*source, frequencies);
}
