/*
 * Checks the processor's host-visible parameter list against a hand-written table, where each
 * row's position is its host index. For every row the test asserts ID, name, kind, range, step,
 * skew, default and, for choices, the option list. One processor is shared by the whole suite. A
 * separate test shows that the skewed parameters place their stated centre at the midpoint of the
 * normalised range.
 */
#include "support/ProcessorFixture.h"

namespace
{
// Each kind maps to the JUCE parameter class that the switch in MatchesRow expects.
enum class Kind { Float, Int, Bool, Choice };

struct ParamRow
{
    const char* id;
    Kind kind;
    const char* name;
    // Plain-unit bounds, step and default; for Bool and Choice the range is 0..1 or 0..count-1
    // with step 1.
    float lo, hi, interval, def;
    const char* choices; // '|'-separated; empty for non-choice kinds
    // A skew of 1 means linear. The three other values are the ones whose midpoint ParameterSkew
    // checks against 500 ms, 1 and 1.
    float skew;
};

// The host-visible parameter set, in host order.
const ParamRow rows[] = {
    { "fftSize", Kind::Choice, "FFT Size", 0, 6, 1, 5, "512|1024|2048|4096|8192|16384|32768", 1 },
    { "tilt", Kind::Float, "Tilt", 0, 6, 0.1f, 2, "", 1 },
    { "specSmooth", Kind::Float, "Smoothing", 0, 0.95f, 0.01f, 0.3f, "", 1 },
    { "specRange", Kind::Float, "Spectrum Range", 48, 132, 6, 90, "", 1 },
    { "specBands", Kind::Int, "Bands", 0, 320, 1, 0, "", 1 },
    { "specFreqColor", Kind::Bool, "Spectrum Freq Colour", 0, 1, 1, 1, "", 1 },
    { "specHistory", Kind::Bool, "Spectrum History", 0, 1, 1, 1, "", 1 },
    { "specPiano", Kind::Bool, "Spectrum Piano", 0, 1, 1, 0, "", 1 },
    { "specRefFactory", Kind::Choice, "Reference Curve", 0, 3, 1, 0, "Off|Pink|Natural|Master", 1 },
    { "specRefDiff", Kind::Bool, "Reference Difference", 0, 1, 1, 0, "", 1 },
    { "spectrogram", Kind::Bool, "Spectrogram", 0, 1, 1, 0, "", 1 },
    { "sgScale", Kind::Choice, "Spectrogram Scale", 0, 2, 1, 0, "Log|Linear|Mel", 1 },
    { "sgColour", Kind::Choice, "Spectrogram Colour", 0, 5, 1, 0, "Classic|Magma|Ice|Fire|Aurora|Mono", 1 },
    { "sgFloor", Kind::Float, "Spectrogram Floor", -120, -40, 1, -100, "", 1 },
    { "sgBias", Kind::Float, "Spectrogram Bias", -1, 1, 0.01f, 0, "", 1 },
    { "sgFreeze", Kind::Bool, "Spectrogram Freeze", 0, 1, 1, 0, "", 1 },
    { "sgSplit", Kind::Bool, "Spectrogram Split View", 0, 1, 1, 0, "", 1 },
    { "scopeMs", Kind::Float, "Scope Time", 10, 5000, 1, 3000, "", 0.29867f },
    { "scopeFree", Kind::Bool, "Scope Free Run", 0, 1, 1, 0, "", 1 },
    { "scopeFreeze", Kind::Bool, "Scope Freeze", 0, 1, 1, 0, "", 1 },
    { "scopeZoom", Kind::Float, "Scope Zoom", 0.25f, 4, 0.01f, 1, "", 0.43068f },
    { "scopeColorMode", Kind::Choice, "Scope Colour", 0, 3, 1, 3, "Static|Multi-Band|Color Map|Spectral", 1 },
    { "scopeColorMap", Kind::Choice, "Scope Map", 0, 5, 1, 0, "Classic|Magma|Ice|Fire|Aurora|Mono", 1 },
    { "scopeBright", Kind::Float, "Scope Brightness", 0.25f, 4, 0.01f, 1.6f, "", 0.43068f },
    { "scopeAntiFlicker", Kind::Float, "Scope Anti-Flicker", 0, 1, 0.01f, 0.35f, "", 1 },
    { "scopeMirror", Kind::Bool, "Scope Mirror", 0, 1, 1, 1, "", 1 },
    { "scopePeakHist", Kind::Bool, "Scope Peak History", 0, 1, 1, 0, "", 1 },
    { "gonioGain", Kind::Float, "Gonio Gain", 0.5f, 3, 0.1f, 0.5f, "", 1 },
    { "gonioMode", Kind::Choice, "Gonio Mode", 0, 2, 1, 1, "Lissajous|Polar Sample|Polar Level", 1 },
    { "gonioGuides", Kind::Bool, "Gonio Guides", 0, 1, 1, 1, "", 1 },
    { "gonioNormalize", Kind::Bool, "Gonio Normalize", 0, 1, 1, 0, "", 1 },
    { "gonioPersist", Kind::Float, "Gonio Persistence", 0, 1, 0.01f, 0.55f, "", 1 },
    { "gonioDetect", Kind::Choice, "Gonio Detection", 0, 2, 1, 0, "Peak|RMS|Envelope", 1 },
    { "gonioDotSize", Kind::Float, "Gonio Dot Size", 0.5f, 4, 0.5f, 0.5f, "", 1 },
    { "channelMode", Kind::Choice, "Channel", 0, 4, 1, 0, "Stereo|Mid|Side|Left|Right", 1 },
    { "focus", Kind::Choice, "Focus", 0, 3, 1, 0, "Full|Low|Mid|High", 1 },
    { "loudTarget", Kind::Choice, "Loudness Target", 0, 9, 1, 0,
      "Off|Spotify|YouTube|Apple Music|Tidal|Amazon|Deezer|Club / DJ|EBU R128|ATSC A/85", 1 },
    { "meterSpeed", Kind::Float, "Meter Speed", 0, 1, 0.01f, 0.5f, "", 1 },
    { "vuRef", Kind::Float, "VU Reference", -24, -6, 1, -6, "", 1 },
    { "meterScale", Kind::Choice, "Meter Scale", 0, 3, 1, 0, "Normal|K-20|K-14|K-12", 1 },
    { "inputGain", Kind::Float, "Input Gain", -6, 6, 0.1f, 0, "", 1 },
    { "outputGain", Kind::Float, "Output Gain", -6, 6, 0.1f, 0, "", 1 },
    { "dim", Kind::Bool, "Dim", 0, 1, 1, 0, "", 1 },
    { "dimAmount", Kind::Float, "Dim Amount", 3, 30, 0.5f, 6, "", 1 },
    { "staticColor", Kind::Bool, "Static Colour", 0, 1, 1, 0, "", 1 },
    { "theme", Kind::Choice, "Theme", 0, 5, 1, 0, "Modern RGB|Neon|Retro|Mono|Vintage|Light", 1 },
};

// Carries each row's table position, so the test can fetch params[index] and check host order.
struct IndexedRow
{
    int index;
    ParamRow row;
};

// Built in table order, so instance i checks host parameter i.
std::vector<IndexedRow> indexedRows()
{
    std::vector<IndexedRow> v;
    for (int i = 0; i < (int) std::size (rows); ++i)
        v.push_back ({ i, rows[i] });
    return v;
}
} // namespace

class ParameterTable : public ::testing::TestWithParam<IndexedRow>
{
protected:
    // One processor serves all 46 instances. It is created once before the suite and destroyed
    // after it, and the tests only read from it.
    static void SetUpTestSuite() { processor = std::make_unique<OrvantAudioProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }
    static std::unique_ptr<OrvantAudioProcessor> processor;
};

std::unique_ptr<OrvantAudioProcessor> ParameterTable::processor;

TEST_P (ParameterTable, MatchesRow)
{
    const auto [index, row] = GetParam();
    const auto& params = processor->getParameters();
    // Asserting the count first makes a shorter list fail here rather than index past its end.
    ASSERT_EQ (params.size(), 46);

    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[index]);
    ASSERT_NE (ranged, nullptr);
    EXPECT_EQ (ranged->getParameterID(), row.id) << "host order";
    // A maximum length of 100 is long enough that no name in the table is cut.
    EXPECT_EQ (ranged->getName (100), row.name);
    EXPECT_EQ (ranged->getVersionHint(), 1);
    EXPECT_TRUE (ranged->isAutomatable());
    EXPECT_FALSE (ranged->isMetaParameter());
    EXPECT_TRUE (ranged->getLabel().isEmpty());

    const auto& range = ranged->getNormalisableRange();
    EXPECT_FLOAT_EQ (range.start, row.lo);
    EXPECT_FLOAT_EQ (range.end, row.hi);
    EXPECT_FLOAT_EQ (range.interval, row.interval);
    EXPECT_NEAR (range.skew, row.skew, 1e-5f);
    // The normalised default is converted back to plain units to compare with the row.
    EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.def);
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (row.id)->load(), row.def) << "raw value is plain";

    switch (row.kind)
    {
        case Kind::Float: EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr); break;
        case Kind::Int: EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (ranged), nullptr); break;
        case Kind::Bool: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr); break;
        case Kind::Choice:
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged);
            ASSERT_NE (choice, nullptr);
            // Options are joined with '|' so the whole list and its order match the row string.
            EXPECT_EQ (choice->choices.joinIntoString ("|"), row.choices);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (AllParameters, ParameterTable, ::testing::ValuesIn (indexedRows()),
                          [] (const auto& info) { return std::string (info.param.row.id); });

// The normalised midpoint must land within 0.1% of each centre; for scopeMs, 0.5 must give 500
// within 0.5.
TEST (ParameterSkew, CentresLandOnTheirValues)
{
    OrvantAudioProcessor p;
    for (auto [id, centre] : { std::pair { "scopeMs", 500.0f }, std::pair { "scopeZoom", 1.0f },
                               std::pair { "scopeBright", 1.0f } })
    {
        SCOPED_TRACE (id);
        EXPECT_NEAR (p.apvts.getParameter (id)->convertFrom0to1 (0.5f), centre, centre * 1e-3f);
    }
}
