// Dropped reference files that are truncated, corrupt or lying, one row per class: each gives a
// finite curve or "no reference", quickly. The bytes are the fuzz regression inputs (first byte:
// the name's ending, as the fuzz target reads them).
#include <gtest/gtest.h>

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
    { "regressions/audio/wav-lying-length", false },          // 4000 frames behind a 2 GB header
    { "regressions/audio/timeout-padding-not-silent", false }, // 8-bit padding reads as -1, not 0
    { "regressions/audio/wav-truncated", true },              // one whole block; the cut one is not taken
    { "regressions/audio/wav-65535-channels", false },
    { "regressions/audio/wav-extensible-65535-channels", false }, // refused before the framework sees it
    { "regressions/audio/wav-float-nonfinite", true },        // inf and nan samples are cleaned
    { "regressions/audio/wav-rate-zero", false },
    { "regressions/audio/aiff-zero-bytes-per-frame", false },
    { "regressions/audio/aiff-frame-larger-than-buffer", false }, // the framework's reader would loop for ever
    { "regressions/audio/aiff-many-markers", false },         // markers are never parsed: no time lost
    { "regressions/audio/flac-stuck-decoder", true },         // capped at 64 frames per byte
    { "regressions/audio/flac-truncated", true },             // the block cut by the end counts, padded
    { "regressions/audio/ogg-truncated", false },
    { "regressions/audio/mp3-rollback-overlap", true },       // garbage frames decode to noise
};

class ReferenceFileHostile : public ::testing::TestWithParam<HostileFile>
{
};

TEST_P (ReferenceFileHostile, GivesAFiniteCurveOrNoReference)
{
    static const char* const endings[] = { "wav", "aif", "aiff", "flac", "mp3", "ogg" };
    juce::MemoryBlock bytes;
    ASSERT_TRUE (juce::File (ORVANTA_FUZZ_DIR).getChildFile (GetParam().name).loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 1u);

    const juce::TemporaryFile temp (juce::String ("dropped.") + endings[(uint8_t) bytes[0] % 6]);
    ASSERT_TRUE (temp.getFile().replaceWithData (static_cast<const char*> (bytes.getData()) + 1, bytes.getSize() - 1));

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

INSTANTIATE_TEST_SUITE_P (Files, ReferenceFileHostile, ::testing::ValuesIn (hostileFiles),
                          [] (const auto& info)
                          {
                              auto name = juce::File::createLegalFileName (juce::String (info.param.name).fromLastOccurrenceOf ("/", false, false));
                              return name.replaceCharacter ('-', '_').toStdString();
                          });
} // namespace
