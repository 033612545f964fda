/*
 * Tests PresetManager's factory presets, current-name handling and setParameterPlain. Factory rows
 * list only the plain values a preset sets. expectParameters checks every parameter against that
 * map or against its default, so a preset must reset everything it does not set. Tests move every
 * parameter off its default first, and plant non-parameter properties that presets must leave
 * untouched. Unknown preset names fall back to the defaults yet still become the current name.
 */
#include "PresetManagerTestFixture.h"

#include <cctype>
#include <map>
#include <set>

namespace
{
struct FactoryCase
{
    const char* name;
    std::map<std::string, float> values; // plain values the preset sets; everything else is at its default
};

// Keeps only letters and digits for a gtest name, so "DJ / Club" becomes "DJClub" and "" becomes
// "empty". "Low End" and "Low End " both become "LowEnd", which the index prefix keeps apart as
// 10_LowEnd and 14_LowEnd.
std::string testName (const char* presetName)
{
    std::string s;
    for (const char* c = presetName; *c != 0; ++c)
        if (std::isalnum ((unsigned char) *c))
            s += *c;
    return s.empty() ? "empty" : s;
}

// Converts the normalised default to plain units. It casts without checking, so it relies on every
// parameter being ranged.
float defaultPlain (juce::AudioProcessorParameter* param)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
    return ranged->convertFrom0to1 (ranged->getDefaultValue());
}

juce::String paramId (juce::AudioProcessorParameter* param)
{
    return dynamic_cast<juce::RangedAudioParameter*> (param)->paramID;
}

// Every parameter at the given plain value, or at its default when absent from the map.
void expectParameters (OrvantAudioProcessor& p, const std::map<std::string, float>& values)
{
    for (auto* param : p.getParameters())
    {
        const auto id = paramId (param);
        SCOPED_TRACE (id);
        const auto it = values.find (id.toStdString());
        const float expected = it != values.end() ? it->second : defaultPlain (param);
        // The tolerance is 1e-4 relative with a floor of 1e-4 absolute; for scopeMs at 60 that
        // allows 0.006.
        EXPECT_NEAR (plainValue (p, id.toRawUTF8()), expected, 1.0e-4f * std::max (1.0f, std::abs (expected)));
    }
}

class FactoryPresets : public PresetStoreTest, public ::testing::WithParamInterface<FactoryCase>
{
};
} // namespace

TEST_F (PresetStoreTest, FactoryNamesInMenuOrder)
{
    const juce::StringArray expected { "Default", "Mixing",       "Mastering",   "Streaming", "DJ / Club", "Vocal",
                                       "Sound Design", "Phase Check", "Dual View", "Broadcast", "Low End" };
    EXPECT_EQ (presets.getFactoryPresetNames(), expected);
}

// Non-parameter properties are planted, and every parameter is moved off its default before the
// preset is applied. Any parameter the preset leaves alone, or any planted property it touches,
// then fails the checks.
TEST_P (FactoryPresets, SetsItsValuesOverAllDefaultsAndTakesTheName)
{
    const auto& c = GetParam();
    ASSERT_EQ (processor.getParameters().size(), 46);

    // Properties that a preset must leave alone.
    auto& tree = processor.apvts.state;
    tree.setProperty (StateKeys::sysAudio, false, nullptr);
    tree.setProperty (StateKeys::flatColour, (int) 0xff123456, nullptr);
    tree.setProperty (StateKeys::uiW, 1700, nullptr);

    moveEveryParameterOffDefault (processor);
    presets.applyFactoryPreset (c.name);

    expectParameters (processor, c.values);
    EXPECT_EQ (presets.getCurrentPresetName(), juce::String (c.name));
    EXPECT_FALSE ((bool) tree.getProperty (StateKeys::sysAudio));
    EXPECT_EQ ((int) tree.getProperty (StateKeys::flatColour), (int) 0xff123456);
    EXPECT_EQ ((int) tree.getProperty (StateKeys::uiW), 1700);
}

INSTANTIATE_TEST_SUITE_P (
    AllEleven, FactoryPresets,
    ::testing::Values (
        FactoryCase { "Default", {} },
        FactoryCase { "Mixing", { { "specBands", 320.0f }, { "specPiano", 1.0f } } },
        FactoryCase { "Mastering", { { "specSmooth", 0.3f }, { "tilt", 3.0f }, { "specRefFactory", 3.0f },
                                     { "meterScale", 2.0f }, { "meterSpeed", 0.8f }, { "vuRef", -14.0f } } },
        FactoryCase { "Streaming", { { "loudTarget", 1.0f }, { "specSmooth", 0.25f }, { "tilt", 3.0f }, { "specRange", 96.0f } } },
        FactoryCase { "DJ / Club", { { "theme", 1.0f }, { "loudTarget", 7.0f }, { "scopePeakHist", 1.0f },
                                     { "scopeBright", 2.2f }, { "gonioMode", 0.0f }, { "gonioPersist", 0.75f } } },
        FactoryCase { "Vocal", { { "specPiano", 1.0f }, { "fftSize", 6.0f }, { "scopeMs", 60.0f }, { "loudTarget", 3.0f } } },
        FactoryCase { "Sound Design", { { "spectrogram", 1.0f }, { "sgScale", 2.0f }, { "sgColour", 1.0f }, { "scopeMs", 200.0f },
                                        { "scopeColorMode", 2.0f }, { "scopeColorMap", 3.0f }, { "gonioMode", 2.0f } } },
        FactoryCase { "Phase Check", { { "gonioMode", 0.0f }, { "gonioPersist", 0.8f }, { "gonioDotSize", 2.0f },
                                       { "scopeColorMode", 1.0f } } },
        FactoryCase { "Dual View", { { "spectrogram", 1.0f }, { "sgSplit", 1.0f }, { "sgColour", 4.0f }, { "scopeMs", 1500.0f } } },
        FactoryCase { "Broadcast", { { "loudTarget", 8.0f }, { "meterScale", 1.0f }, { "meterSpeed", 0.75f },
                                     { "vuRef", -20.0f }, { "specSmooth", 0.35f }, { "tilt", 3.0f } } },
        FactoryCase { "Low End", { { "focus", 1.0f }, { "fftSize", 6.0f }, { "gonioMode", 2.0f }, { "gonioDetect", 1.0f },
                                   { "scopeMs", 800.0f } } },
        // Names are matched exactly: anything else gives the defaults only, and still becomes the name.
        FactoryCase { "mixing", {} },
        FactoryCase { "MASTERING", {} },
        FactoryCase { "dj / club", {} },
        FactoryCase { "Low End ", {} },
        FactoryCase { "", {} }),
    [] (const auto& info) { return std::to_string (info.index) + "_" + testName (info.param.name); });

// The gain, dim, channel and theme values set after Mastering are not in Vocal and must return to
// their defaults, which shows that each application resets before setting rather than layering.
TEST_F (PresetStoreTest, EachApplicationStartsFromTheDefaults)
{
    presets.applyFactoryPreset ("Mastering");
    setPlain (processor, ParamIds::inputGain, 3.0f);
    setPlain (processor, ParamIds::outputGain, -2.0f);
    setPlain (processor, ParamIds::dim, 1.0f);
    setPlain (processor, ParamIds::channelMode, 2.0f);
    setPlain (processor, ParamIds::theme, 4.0f);

    presets.applyFactoryPreset ("Vocal");
    expectParameters (processor, { { "specPiano", 1.0f }, { "fftSize", 6.0f }, { "scopeMs", 60.0f }, { "loudTarget", 3.0f } });
    EXPECT_EQ (presets.getCurrentPresetName(), "Vocal");
}

// Phase Check sets only four parameters, yet every parameter index must reach the host listener,
// so the reset must go through the host as well.
TEST_F (PresetStoreTest, FactoryPresetNotifiesTheHostOfEachChange)
{
    struct Recorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::set<int> changed;
    } recorder;

    processor.addListener (&recorder);
    presets.applyFactoryPreset ("Phase Check");
    processor.removeListener (&recorder);

    // Every parameter is reset through the host, then the preset's own values follow.
    EXPECT_EQ ((int) recorder.changed.size(), processor.getParameters().size());
}

// Before any name is set, the presetName property is absent and the manager reports "Default".
// Once set, the name is stored in the state tree, so it survives saveState into another processor,
// whose new PresetManager reads it back.
TEST_F (PresetStoreTest, CurrentNameIsDefaultUntilSetAndTravelsWithTheState)
{
    EXPECT_FALSE (processor.apvts.state.hasProperty (StateKeys::presetName));
    EXPECT_EQ (presets.getCurrentPresetName(), "Default");

    presets.setCurrentPresetName ("Night Mix");
    EXPECT_EQ (processor.apvts.state.getProperty (StateKeys::presetName).toString(), "Night Mix");

    const auto blob = saveState (processor);
    OrvantAudioProcessor other;
    other.setStateInformation (blob.getData(), (int) blob.getSize());
    PresetManager otherPresets (other, other.apvts, moduleFile(), userRoot());
    EXPECT_EQ (otherPresets.getCurrentPresetName(), "Night Mix");
}

namespace
{
struct PlainCase
{
    const char* label;
    const char* id;
    float requested;
    float expected;
};

class SetParameterPlain : public PresetStoreTest, public ::testing::WithParamInterface<PlainCase>
{
};
} // namespace

// Values snap to each range. specRange steps by 6 from 48, so 100 is 8.67 steps and rounds to 9,
// giving 102. gonioDotSize snaps 1.3 to 1.5. Out-of-range values clamp: -1 becomes 0 and 9 becomes
// 6. A skewed range does not move 60.
TEST_P (SetParameterPlain, SnapsToTheParameterRange)
{
    const auto& c = GetParam();
    presets.setParameterPlain (c.id, c.requested);
    EXPECT_NEAR (plainValue (processor, c.id), c.expected, 1.0e-4f * std::max (1.0f, std::abs (c.expected)));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SetParameterPlain,
    ::testing::Values (PlainCase { "interval_rounds", "specRange", 100.0f, 102.0f },
                       PlainCase { "half_steps", "gonioDotSize", 1.3f, 1.5f },
                       PlainCase { "below_range", "tilt", -1.0f, 0.0f },
                       PlainCase { "choice_above_range", "fftSize", 9.0f, 6.0f },
                       PlainCase { "skewed_range", "scopeMs", 60.0f, 60.0f },
                       PlainCase { "bool_on", "dim", 1.0f, 1.0f }),
    [] (const auto& info) { return std::string (info.param.label); });

// Unknown and empty IDs are skipped, leaving the whole state text unchanged.
TEST_F (PresetStoreTest, UnknownParameterIdIsSkipped)
{
    const auto before = stateText();
    presets.setParameterPlain ("noSuchParameter", 1.0f);
    presets.setParameterPlain ("", 1.0f);
    EXPECT_EQ (stateText(), before);
}
