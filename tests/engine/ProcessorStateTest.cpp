/*
 * Checks how the processor writes and reads its saved state, using only the blob bytes and the
 * processor's public members. `saveState` output is taken apart by hand: a four-byte tag, a
 * little-endian length, one line of XML and a trailing zero byte. Restores are driven through
 * `setStateInformation` with blobs built by `makeBlob`. They cover round trips, rejected blobs
 * that must leave state and layout untouched, lenient inputs that are accepted, and clamping or
 * defaulting of layout keys and parameter values.
 */
#include "support/ProcessorFixture.h"

namespace
{
// Builds a one-line state document whose root carries `rootAttributes` and holds a single `tilt`
// PARAM at 4.5. With empty attributes the root is written as "<PARAMS >", which the parser
// accepts.
juce::String defaultStateXmlWith (const juce::String& rootAttributes, const juce::String& tag = "PARAMS")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tag + " " + rootAttributes
           + "><PARAM id=\"tilt\" value=\"4.5\"/></" + tag + ">";
}

// The size is narrowed to int because `setStateInformation` takes an int byte count.
void restore (OrvantAudioProcessor& p, const juce::MemoryBlock& mb)
{
    p.setStateInformation (mb.getData(), (int) mb.getSize());
}

// The seven layout atomics copied into one value, so that a parameterised case can state its whole
// expected layout as a single brace list.
struct LayoutSnapshot
{
    int w, h, meterW;
    float spec, scope, sg;
    int compact;
    bool operator== (const LayoutSnapshot& o) const
    {
        // Floats are compared exactly, which holds only when both sides were clamped or defaulted
        // to the same literal.
        return w == o.w && h == o.h && meterW == o.meterW && spec == o.spec && scope == o.scope && sg == o.sg
               && compact == o.compact;
    }
};

// Reads each atomic once. The snapshot is not atomic as a whole, which is enough for these
// single-threaded tests.
LayoutSnapshot layoutOf (const OrvantAudioProcessor& p)
{
    return { p.uiW.load(), p.uiH.load(), p.uiMeterW.load(), p.uiFracSpec.load(), p.uiFracScope.load(),
             p.uiFracSg.load(), p.uiCompact.load() };
}
} // namespace

TEST (ProcessorState, FreshPluginBlobHoldsDefaultsAndLayoutKeys)
{
    // The wrapper type is set for the processor's lifetime. This test then checks that no
    // `sysAudio` key appears in the saved state.
    ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    OrvantAudioProcessor p;
    const auto mb = saveState (p);

    // Nine bytes is the fixed overhead: four tag bytes, four length bytes and the trailing zero.
    // Anything at or below that has no XML at all.
    ASSERT_GT (mb.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (mb.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length counts only the XML text. For a 1000-byte blob it would read 1000 - 9 = 991.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) mb.getSize() - 9);
    EXPECT_EQ (bytes[mb.getSize() - 1], 0);
    // Decoding stops at the trailing zero byte, so `text` is exactly the XML.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_FALSE (text.containsChar ('\n')) << "the XML is written on one line";
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS"));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // A fresh processor writes one child element per saved parameter, 46 in all.
    EXPECT_EQ (xml->getNumChildElements(), 46);
    EXPECT_FALSE (xml->hasAttribute ("presetName"));
    EXPECT_FALSE (xml->hasAttribute ("flatColour"));
    EXPECT_FALSE (xml->hasAttribute ("sysAudio")) << "the plug-in never sets it";
    EXPECT_EQ (xml->getIntAttribute ("uiW"), 1200);
    EXPECT_EQ (xml->getIntAttribute ("uiH"), 660);
    EXPECT_EQ (xml->getIntAttribute ("uiMeterW"), 264);
    EXPECT_NEAR (xml->getDoubleAttribute ("uiFracSpec"), 0.56, 1e-7);
    EXPECT_NEAR (xml->getDoubleAttribute ("uiFracScope"), 0.6, 1e-7);
    EXPECT_NEAR (xml->getDoubleAttribute ("uiFracSg"), 0.5, 1e-7);
    // The -1 fallback tells an absent `uiCompact` key apart from a stored 0.
    EXPECT_EQ (xml->getIntAttribute ("uiCompact", -1), 0);
    // The stored value for `fftSize` is its plain value, 5.0.
    EXPECT_EQ (xml->getChildByAttribute ("id", "fftSize")->getDoubleAttribute ("value"), 5.0);

    // The layout keys are added to a copy of the tree at save time. The live `apvts.state` must
    // stay free of them, or the next save would carry stale values.
    EXPECT_FALSE (p.apvts.state.hasProperty ("uiW")) << "saving must not add layout keys to the live tree";
}

TEST (ProcessorState, RoundTripIsByteIdenticalAndRestoresParameters)
{
    OrvantAudioProcessor a;
    setPlain (a, ParamIds::tilt, 4.5f);
    setPlain (a, ParamIds::fftSize, 2.0f);
    setPlain (a, ParamIds::dim, 1.0f);
    // `presetName` is a plain tree property, not a parameter, so this checks that extra properties
    // survive the round trip too.
    a.apvts.state.setProperty (StateKeys::presetName, "My Mix", nullptr);
    a.uiW = 1600;
    a.uiFracSg = 0.3f;
    a.uiCompact = 1;
    const auto first = saveState (a);

    OrvantAudioProcessor b;
    restore (b, first);
    EXPECT_FLOAT_EQ (plainValue (b, ParamIds::tilt), 4.5f);
    EXPECT_EQ (plainValue (b, ParamIds::fftSize), 2.0f);
    EXPECT_EQ (plainValue (b, ParamIds::dim), 1.0f);
    EXPECT_EQ (b.apvts.state.getProperty (StateKeys::presetName).toString(), "My Mix");
    EXPECT_EQ (b.uiW.load(), 1600);
    EXPECT_FLOAT_EQ (b.uiFracSg.load(), 0.3f);
    EXPECT_EQ (b.uiCompact.load(), 1);
    // Unlike saving, restoring writes the layout keys into the live tree. That is why `b`'s next
    // save can match `first` byte for byte.
    EXPECT_TRUE (b.apvts.state.hasProperty ("uiW")) << "a restore brings layout keys into the live tree";

    // Byte identity needs the same attribute order, number formatting and layout values on both
    // saves.
    EXPECT_EQ (saveState (b), first);
}

TEST (ProcessorState, RejectedBlobsLeaveEverythingUnchanged)
{
    OrvantAudioProcessor p;
    setPlain (p, ParamIds::tilt, 3.0f);
    p.uiW = 1500;
    const auto before = saveState (p);

    // Every rejected case below is derived from this otherwise valid blob, so each one differs
    // from acceptance by a single defect.
    const auto valid = makeBlob (defaultStateXmlWith ("uiW=\"2000\""));
    auto wrongMagic = valid;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto zeroLength = valid;
    juce::ByteOrder::littleEndianInt (zeroLength.getData());
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    auto negativeLength = valid;
    // Setting all four bytes to 0xff makes the length read as -1 when taken as signed, or as a
    // huge count when taken as unsigned. Either way it must be refused.
    std::memset (static_cast<char*> (negativeLength.getData()) + 4, 0xff, 4);

    struct Case { const char* name; juce::MemoryBlock blob; };
    // Each case must be rejected before anything is applied. The valid-looking parts, such as
    // `uiW`="2000", must not leak into `uiW` or the parameters.
    const Case cases[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "negative length", negativeLength },
        { "not xml", makeBlob ("this is not xml <<<") },
        { "wrong root", makeBlob (defaultStateXmlWith ("", "OTHER")) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restore (p, c.blob);
        // Comparing whole saved blobs covers every parameter and property at once, not just
        // `tilt`.
        EXPECT_EQ (saveState (p), before);
        EXPECT_EQ (p.uiW.load(), 1500);
    }
    // A null pointer with a non-zero size must be ignored rather than read.
    p.setStateInformation (nullptr, 100);
    EXPECT_EQ (saveState (p), before);
}

TEST (ProcessorState, LowerCaseRootAndShortLengthAreAccepted)
{
    OrvantAudioProcessor p;
    // The root tag is matched without regard to case. The restored tree is renamed to the
    // canonical "PARAMS", so later saves write the upper-case tag.
    restore (p, makeBlob (defaultStateXmlWith ("", "params")));
    EXPECT_FLOAT_EQ (plainValue (p, ParamIds::tilt), 4.5f);
    EXPECT_EQ (p.apvts.state.getType().toString(), "PARAMS");

    // A length field larger than the data is cut to what is present.
    auto blob = makeBlob (defaultStateXmlWith ("uiW=\"1300\""));
    juce::ByteOrder::littleEndianInt (blob.getData());
    // 1 << 30 is far beyond the few dozen bytes that follow the header. The reader takes only what
    // is present, so `uiW`=1300 still arrives.
    const juce::uint32 huge = 1u << 30;
    std::memcpy (static_cast<char*> (blob.getData()) + 4, &huge, 4);
    OrvantAudioProcessor q;
    restore (q, blob);
    EXPECT_EQ (q.uiW.load(), 1300);
}

// One row of the parameterised layout table: the root attributes to restore and the layout they
// must produce.
struct LayoutCase
{
    const char* name;
    const char* attributes;
    LayoutSnapshot expected;
};

class LayoutRestore : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (LayoutRestore, ClampsAndDefaults)
{
    OrvantAudioProcessor p;
    // Non-default values are set before the restore, so the absent-keys case proves that missing
    // keys reset to defaults rather than keep what was there.
    p.uiW = 2222;
    p.uiCompact = 1;
    restore (p, makeBlob (defaultStateXmlWith (GetParam().attributes)));
    const auto got = layoutOf (p);
    const auto e = GetParam().expected;
    EXPECT_EQ (got.w, e.w);
    EXPECT_EQ (got.h, e.h);
    EXPECT_EQ (got.meterW, e.meterW);
    EXPECT_FLOAT_EQ (got.spec, e.spec);
    EXPECT_FLOAT_EQ (got.scope, e.scope);
    EXPECT_FLOAT_EQ (got.sg, e.sg);
    EXPECT_EQ (got.compact, e.compact);
}

// The ranges follow from the rows: width is clamped to 1200..3200, height to 620..2000 and meter
// width to 150..480. The spectrum fraction is clamped to 0.25..0.8 and the scope and spectrogram
// fractions to 0.2..0.8. Any non-zero compact value becomes 1, for example 7 -> 1. Non-finite text
// falls back to each key's default.
INSTANTIATE_TEST_SUITE_P (
    Keys, LayoutRestore,
    ::testing::Values (
        LayoutCase { "absent_keys_reset_to_defaults", "", { 1200, 660, 264, 0.56f, 0.6f, 0.5f, 0 } },
        LayoutCase { "above_range", "uiW=\"5000\" uiH=\"2500\" uiMeterW=\"1000\" uiFracSpec=\"0.95\" uiFracScope=\"0.81\" uiFracSg=\"0.9\" uiCompact=\"7\"",
                     { 3200, 2000, 480, 0.8f, 0.8f, 0.8f, 1 } },
        LayoutCase { "below_range", "uiW=\"10\" uiH=\"100\" uiMeterW=\"-4\" uiFracSpec=\"0.1\" uiFracScope=\"0\" uiFracSg=\"-1\" uiCompact=\"0\"",
                     { 1200, 620, 150, 0.25f, 0.2f, 0.2f, 0 } },
        LayoutCase { "in_range", "uiW=\"1700\" uiH=\"900\" uiMeterW=\"300\" uiFracSpec=\"0.4\" uiFracScope=\"0.5\" uiFracSg=\"0.7\" uiCompact=\"1\"",
                     { 1700, 900, 300, 0.4f, 0.5f, 0.7f, 1 } },
        LayoutCase { "non_finite_take_defaults", "uiW=\"inf\" uiH=\"nan\" uiMeterW=\"-inf\" uiFracSpec=\"nan\" uiFracScope=\"inf\" uiFracSg=\"-inf\" uiCompact=\"nan\"",
                     { 1200, 660, 264, 0.56f, 0.6f, 0.5f, 0 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ProcessorState, NonFiniteParameterValuesFallBackToDefaults)
{
    OrvantAudioProcessor p;
    // The three non-finite values each fall back to their parameter's default: `tilt` to 2,
    // `inputGain` and `outputGain` to 0. The finite `specRange` value of 60 is still applied, so
    // one bad entry does not discard the rest.
    restore (p, makeBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS>"
                          "<PARAM id=\"tilt\" value=\"nan\"/><PARAM id=\"inputGain\" value=\"inf\"/>"
                          "<PARAM id=\"outputGain\" value=\"-inf\"/><PARAM id=\"specRange\" value=\"60\"/></PARAMS>"));
    EXPECT_FLOAT_EQ (plainValue (p, ParamIds::tilt), 2.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ParamIds::inputGain), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ParamIds::outputGain), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ParamIds::specRange), 60.0f);

    // The audio path stays finite.
    p.prepareToPlay (48000.0, 16);
    juce::AudioBuffer<float> b (2, 16);
    b.clear();
    b.setSample (0, 0, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    // With the defaulted gains the impulse comes out unchanged, which also shows no NaN or
    // infinity reached the audio path.
    EXPECT_EQ (b.getSample (0, 0), 0.5f);
}
