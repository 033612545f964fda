// Every corpus and regression input of the fuzz targets, through the same entry points as the
// fuzzers; the sanitizer build turns any overflow or undefined behaviour into a failure here.
#include <gtest/gtest.h>

#include "fuzz/FuzzEntryPoints.h"

namespace
{
using orvanta::fuzz::Target;

class FuzzReplay : public ::testing::TestWithParam<Target>
{
protected:
    static void SetUpTestSuite() { orvanta::fuzz::initialise(); }
    static void TearDownTestSuite() { orvanta::fuzz::shutdown(); }
};

TEST_P (FuzzReplay, EveryStoredInputPassesTheChecks)
{
    const juce::File root (ORVANTA_FUZZ_DIR);
    int count = 0;
    for (const char* kind : { "corpus", "regressions" })
    {
        const auto folder = root.getChildFile (kind).getChildFile (orvanta::fuzz::targetName (GetParam()));
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        {
            SCOPED_TRACE (file.getFullPathName().toStdString());
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            EXPECT_EQ (orvanta::fuzz::run (GetParam(), static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()), "");
            ++count;
        }
    }
    EXPECT_GT (count, 0);
}

INSTANTIATE_TEST_SUITE_P (Targets, FuzzReplay, ::testing::Values (Target::state, Target::preset, Target::audio),
                          [] (const auto& info) { return std::string (orvanta::fuzz::targetName (info.param)); });
} // namespace
