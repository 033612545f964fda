// Dropped reference files that are truncated, corrupt or lying, one row per class: each gives a
// finite curve or "no reference", quickly. The bytes are the fuzz regression inputs (first byte:
// the name's ending, as the fuzz target reads them).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "views/spectrum/ReferenceCurve.h"

namespace
{
struct HostileFile
{
    const char* name;     // under tests/fuzz/regressions/audio or corpus/audio
    bool loads;
};

const HostileFile hostileFiles[] = {
    { "corpus/audio/seed-wav", true },
    { "corpus/audio/seed-aiff", true },
    { "corpus/audio/seed-flac", true },
    { "corpus/audio/seed-ogg", true },
    { "corpus/audio/seed-ogg-chained", true },                // same format in every link
    { "corpus/audio/seed-rf64", true },
    { "corpus/audio/seed-wav-float64", true },
    { "corpus/audio/seed-wav-extensible", true },
    { "corpus/audio/seed-aifc", true },                       // named .aifc
    { "regressions/audio/wav-lying-length", false },          // 4000 frames behind a 2 GB header
    { "regressions/audio/timeout-padding-not-silent", false }, // 8-bit padding reads as -1, not 0
    { "regressions/audio/wav-truncated", false },             // the data chunk runs past the file's end
    { "regressions/audio/wav-65535-channels", false },
    { "regressions/audio/wav-extensible-65535-channels", false }, // refused before the framework sees it
    { "regressions/audio/wav-float-nonfinite", true },        // inf and nan samples are cleaned
    { "regressions/audio/wav-rate-zero", false },
    { "regressions/audio/aiff-zero-bytes-per-frame", false },
    { "regressions/audio/aiff-frame-larger-than-buffer", false }, // the framework's reader would loop for ever
    { "regressions/audio/aiff-many-markers", false },         // markers are never parsed: no time lost
    { "regressions/audio/flac-stuck-decoder", false },        // two STREAMINFO blocks that disagree
    { "regressions/audio/flac-truncated", false },            // cut inside its first frame: no audio decodes
    { "regressions/audio/ogg-truncated", false },
    { "regressions/audio/ogg-chained-channels-differ", true }, // stereo then mono: the first link only
    { "regressions/audio/ogg-codebook-tree-incomplete", false }, // libvorbis would divide by zero
    { "regressions/audio/ogg-classbook-dimension-zero", false },
    { "regressions/audio/ogg-two-streams-interleaved", true }, // the first stream only
    { "regressions/audio/ogg-then-junk", true },              // read up to the last valid page
    { "regressions/audio/ogg-after-id3-tag", true },          // a tagger's block before the first page
    { "regressions/audio/wav-rate-all-ones", false },         // the framework would divide INT_MIN by -1
    { "regressions/audio/wav-first-chunk-not-ascii", true },
    { "regressions/audio/mp3-rollback-overlap", true },       // garbage frames decode to noise
    { "regressions/audio/rf64-ds64-disagrees-with-data-field", false }, // a walk by ds64 finds a second format
    { "regressions/audio/rf64-ds64-leads-to-ogg-codebook-tree-incomplete", false }, // ... naming Ogg Vorbis
    { "regressions/audio/wav-ogg-tag-codebook-tree-incomplete", false }, // compressed data in a WAV
    { "regressions/audio/wav-ogg-tag-chained-channels-differ", false },
    { "regressions/audio/wav-mp3-tag", false },
    { "regressions/audio/wav-second-fmt-after-junk", false },  // one format chunk per file
    { "regressions/audio/wav-chunk-past-end", false },
    { "regressions/audio/ogg-empty-pages-of-another-stream", true }, // passed over
    { "regressions/audio/ogg-one-byte-packets-not-audio", true }, // passed over, the audio after them read
    { "regressions/audio/ogg-one-byte-packets-of-silence", true },
    { "regressions/audio/ogg-one-entry-codebook-length-1", true }, // libvorbis builds this code
    { "regressions/audio/ogg-one-entry-codebook-length-3", false }, // and refuses this one
    { "regressions/audio/aifc-short-after-many-chunks", false }, // less than a block: no transform set up
    { "regressions/audio/flac-eight-channels-no-frame", false },
    { "regressions/audio/flac-lost-sync-no-frame", false },
};

class ReferenceFileHostile : public ::testing::TestWithParam<HostileFile>
{
};

juce::MemoryBlock fuzzInput (const char* name)
{
    juce::MemoryBlock bytes;
    juce::File (ORVANTA_FUZZ_DIR).getChildFile (name).loadFileAsData (bytes);
    return bytes;
}

// The bytes after the first one, which picks the name's ending.
juce::MemoryBlock fileBytes (const juce::MemoryBlock& input)
{
    return input.getSize() > 1 ? juce::MemoryBlock (static_cast<const char*> (input.getData()) + 1, input.getSize() - 1) : juce::MemoryBlock();
}

TEST_P (ReferenceFileHostile, GivesAFiniteCurveOrNoReference)
{
    static const char* const endings[] = { "wav", "aif", "aiff", "flac", "mp3", "ogg", "aifc" };
    const auto bytes = fuzzInput (GetParam().name);
    ASSERT_GT (bytes.getSize(), 1u);

    const juce::TemporaryFile temp (juce::String ("dropped.") + endings[(uint8_t) bytes[0] % 7]);
    ASSERT_TRUE (temp.getFile().replaceWithData (fileBytes (bytes).getData(), bytes.getSize() - 1));

    ReferenceCurve curve;
    curve.setFactory (ReferenceCurve::natural);
    const auto before = curve.points;
    ASSERT_EQ (curve.loadFromAudioFile (temp.getFile()), GetParam().loads);
    if (! GetParam().loads)
    {
        EXPECT_EQ (curve.points, before);
        EXPECT_EQ (curve.name, "Natural");
        return;
    }
    EXPECT_TRUE (curve.valid);
    for (const auto v : curve.points)
        ASSERT_TRUE (std::isfinite (v) && v >= -120.0f) << v;
}

std::vector<float> curveOf (const juce::MemoryBlock& bytes, const char* ending, juce::int64 padTo = 0)
{
    const juce::TemporaryFile temp (ending);
    EXPECT_TRUE (temp.getFile().replaceWithData (bytes.getData(), bytes.getSize()));
    if (padTo > 0) // zeros without writing them: the file system leaves a hole
    {
        EXPECT_EQ (::truncate (temp.getFile().getFullPathName().toRawUTF8(), (off_t) padTo), 0);
    }
    ReferenceCurve curve;
    return curve.loadFromAudioFile (temp.getFile()) ? curve.points : std::vector<float>();
}

TEST (ReferenceFileOgg, ZerosAfterTheLastPageChangeNothing)
{
    // libvorbisfile searched such a tail in quadratic time: seconds for tens of megabytes.
    const auto ogg = fileBytes (fuzzInput ("corpus/audio/seed-ogg"));
    const auto plain = curveOf (ogg, ".ogg");
    ASSERT_FALSE (plain.empty());
    EXPECT_EQ (curveOf (ogg, ".ogg", juce::int64 (60) << 20), plain);
}

TEST (ReferenceFileOgg, AChainGivesItsFirstLink)
{
    const auto chain = fileBytes (fuzzInput ("regressions/audio/ogg-chained-channels-differ"));
    // The second link starts at the next page that begins a stream.
    size_t second = 0;
    for (size_t i = 1; i + 6 <= chain.getSize() && second == 0; ++i)
        if (std::memcmp (static_cast<const char*> (chain.getData()) + i, "OggS\0\2", 6) == 0)
            second = i;
    ASSERT_GT (second, 0u);

    const auto whole = curveOf (chain, ".ogg");
    ASSERT_FALSE (whole.empty());
    EXPECT_EQ (whole, curveOf (juce::MemoryBlock (chain.getData(), second), ".ogg"));
}

// A pipe, device or directory given an audio name: refused at once, without waiting for a writer.
enum class NotAFile
{
    fifo,
    directory,
    device
};

class ReferenceFileNotRegular : public ::testing::TestWithParam<NotAFile>
{
};

TEST_P (ReferenceFileNotRegular, IsRefusedWithoutBlocking)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvanta-drop-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto dropped = folder.getChildFile ("dropped.wav");
    const auto path = dropped.getFullPathName().toStdString();
    switch (GetParam())
    {
        case NotAFile::fifo: ASSERT_EQ (::mkfifo (path.c_str(), 0600), 0); break;
        case NotAFile::directory: ASSERT_TRUE (dropped.createDirectory()); break;
        case NotAFile::device: ASSERT_EQ (::symlink ("/dev/zero", path.c_str()), 0); break;
    }

    ReferenceCurve curve;
    curve.setFactory (ReferenceCurve::pink);
    const auto before = curve.points;
    EXPECT_FALSE (curve.loadFromAudioFile (dropped));
    EXPECT_EQ (curve.points, before);
    EXPECT_EQ (curve.name, "Pink");
    folder.deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (Kinds, ReferenceFileNotRegular, ::testing::Values (NotAFile::fifo, NotAFile::directory, NotAFile::device),
                          [] (const auto& info)
                          {
                              switch (info.param)
                              {
                                  case NotAFile::fifo: return std::string ("Fifo");
                                  case NotAFile::directory: return std::string ("Directory");
                                  case NotAFile::device: return std::string ("Device");
                              }
                              return std::string();
                          });

INSTANTIATE_TEST_SUITE_P (Files, ReferenceFileHostile, ::testing::ValuesIn (hostileFiles),
                          [] (const auto& info)
                          {
                              auto name = juce::File::createLegalFileName (juce::String (info.param.name).fromLastOccurrenceOf ("/", false, false));
                              return name.replaceCharacter ('-', '_').toStdString();
                          });
} // namespace
