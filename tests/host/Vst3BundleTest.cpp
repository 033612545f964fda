/*
 * Loads the built VST3 bundle through the framework's VST3 hosting and checks it from outside. The
 * checks cover the bundle folder's layout, the description and parameter count, and that every
 * program the component publishes through IUnitInfo has a name. They also cover that a block is
 * processed and that saved state restores. Each test builds its own instance with loadPlugin at 48
 * kHz and 512 samples.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK headers are included with these GCC-style warnings silenced.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wunused-parameter")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// Loads the built bundle through the framework's VST3 hosting, as a host would: everything here
// crosses the real plug-in boundary.
namespace
{
// Three parents up from the binary reach the bundle folder, which loadPlugin scans.
juce::File bundleDir()
{
    // .../Orvanta Suite.vst3/Contents/x86_64-linux/Orvanta Suite.so
    return juce::File (ORVANTA_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

// Takes the first description found, copies it into descOut and instantiates it. Returns null when
// the scan finds nothing; a reported error fails the test, yet the instance is still returned.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::PluginDescription& descOut)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundleDir().getFullPathName());
    if (found.isEmpty())
        return nullptr;
    descOut = *found[0];

    juce::String error;
    auto instance = format.createInstanceFromDescription (descOut, 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// Compares the name, taken up to 100 characters, for an exact match and returns the first hit, or
// null.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}
} // namespace

TEST (Vst3Bundle, IsAProperLinuxBundle)
{
    const auto dir = bundleDir();
    EXPECT_EQ (dir.getFileName(), "Orvanta Suite.vst3");
    EXPECT_TRUE (dir.getChildFile ("Contents/x86_64-linux/Orvanta Suite.so").existsAsFile());
}

TEST (Vst3Bundle, LoadsWithNameVendorAndParameters)
{
    juce::PluginDescription desc;
    auto plugin = loadPlugin (desc);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (desc.name, "Orvanta Suite");
    EXPECT_EQ (desc.manufacturerName, "Halvern Media");
    EXPECT_EQ (desc.version, "0.22.0");
    EXPECT_TRUE (desc.category.contains ("Analyzer")) << desc.category;
    EXPECT_FALSE (desc.isInstrument);

    // 46 of ours plus the host-visible bypass the wrapper adds.
    EXPECT_EQ (plugin->getParameters().size(), 47);
    EXPECT_NE (findParameter (*plugin, "FFT Size"), nullptr);
    EXPECT_NE (findParameter (*plugin, "Theme"), nullptr);
    EXPECT_NE (plugin->getBypassParameter(), nullptr);
}

// With a single program the wrapper adds no program-change parameter, so the framework's hosting
// lists no programs; hosts and the SDK validator read the component's unit info instead.
TEST (Vst3Bundle, EveryPublishedProgramHasAName)
{
    juce::PluginDescription desc;
    auto plugin = loadPlugin (desc);
    ASSERT_NE (plugin, nullptr);

    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        EXPECT_FALSE (plugin->getProgramName (i).trim().isEmpty()) << "program " << i;

    // Only a VST3 client calls this visitor; otherwise component stays null and the assertion
    // below stops the test.
    struct ComponentOf final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& c) override { component = c.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);
    // Asks the component itself for IUnitInfo, bypassing the framework's program list.
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (visitor.component);
    ASSERT_TRUE (units);

    int published = 0;
    for (Steinberg::int32 l = 0; l < units->getProgramListCount(); ++l)
    {
        Steinberg::Vst::ProgramListInfo list {};
        ASSERT_EQ (units->getProgramListInfo (l, list), Steinberg::kResultOk);
        // published counts every program in every list, so the final check needs at least one
        // overall.
        for (Steinberg::int32 k = 0; k < list.programCount; ++k, ++published)
        {
            Steinberg::Vst::String128 name {};
            ASSERT_EQ (units->getProgramName (list.id, k, name), Steinberg::kResultOk);
            // String128 holds UTF-16 code units, read here as a null-terminated string.
            const juce::String text (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)));
            EXPECT_FALSE (text.trim().isEmpty()) << "list " << l << ", program " << k;
        }
    }
    EXPECT_GT (published, 0) << "the bundle publishes its one program";
}

TEST (Vst3Bundle, ProcessesABlockAndRestoresState)
{
    juce::PluginDescription desc;
    auto plugin = loadPlugin (desc);
    ASSERT_NE (plugin, nullptr);

    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        // A 0.5-amplitude sine with the right channel its inverse, copied into input for
        // comparison.
        const float v = 0.5f * std::sin (0.1f * (float) i);
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, -v);
    }
    const auto input = buffer;
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    // Checks every 37th left sample, 0, 37, ... 481, for an unchanged pass-through.
    for (int i = 0; i < 512; i += 37)
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << "defaults pass audio through";

    // Dim halves the level (by its 6 dB default) across the boundary.
    auto* dim = findParameter (*plugin, "Dim");
    ASSERT_NE (dim, nullptr);
    dim->setValueNotifyingHost (1.0f);
    buffer = input;
    plugin->processBlock (buffer, midi);
    // -6 dB as a gain is 10^(-6/20), about 0.50119.
    EXPECT_NEAR (buffer.getSample (0, 100), input.getSample (0, 100) * 0.50119f, 1e-5f);

    // Save with a changed value, change it again, restore: the saved value comes back.
    auto* tilt = findParameter (*plugin, "Tilt");
    ASSERT_NE (tilt, nullptr);
    tilt->setValueNotifyingHost (0.75f);
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    EXPECT_GT (state.getSize(), 100u);

    // Both values move away from the saved ones, so the restore is seen bringing each back: tilt
    // to 0.75 and dim to 1.
    tilt->setValueNotifyingHost (0.1f);
    dim->setValueNotifyingHost (0.0f);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (tilt->getValue(), 0.75f, 1e-3f);
    EXPECT_NEAR (dim->getValue(), 1.0f, 1e-6f);

    // Balances the prepareToPlay above.
    plugin->releaseResources();
}
