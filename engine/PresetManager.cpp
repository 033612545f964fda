/*
 * Saves, lists and loads user presets as XML files in one folder chosen at construction, and
 * applies built-in factory presets. A factory preset first returns every parameter to its default,
 * then sets its plain values through setParameterPlain, which snaps each one to its range. A user
 * preset is the parameter tree written by createPresetXml and read back through the processor's
 * readStateFile and replaceParameterState. File names pass through presetFile so they resolve only
 * directly inside the folder. The current preset name is a property of the parameter tree, so it
 * is carried in saved presets and in the session state.
 */
#include "engine/PresetManager.h"

#include "engine/OrvantAudioProcessor.h"
#include "engine/RegularFileStream.h"
#include "engine/UntrustedXml.h"

namespace
{
constexpr const char* defaultPresetName = "Default";
constexpr const char* presetExtension = ".xml";

struct PresetValue
{
    const char* id;
    float value; // plain; a choice takes its item index, a bool 1
};

// The name is what applyFactoryPreset compares against. An empty value list, as in "Default",
// leaves every default in place.
struct FactoryPreset
{
    const char* name;
    std::initializer_list<PresetValue> values;
};

// Applied in this order after every parameter has gone back to its default.
const FactoryPreset factoryPresets[] = {
    { "Default", {} },
    { "Mixing", { { ParamIds::specBands, 320.0f }, { ParamIds::specPiano, 1.0f } } },
    { "Mastering",
      { { ParamIds::specSmooth, 0.3f }, { ParamIds::tilt, 3.0f }, { ParamIds::specRefFactory, 3.0f },
        { ParamIds::meterScale, 2.0f }, { ParamIds::meterSpeed, 0.8f }, { ParamIds::vuRef, -14.0f } } },
    { "Streaming",
      { { ParamIds::loudTarget, 1.0f }, { ParamIds::specSmooth, 0.25f }, { ParamIds::tilt, 3.0f },
        { ParamIds::specRange, 96.0f } } },
    { "DJ / Club",
      { { ParamIds::theme, 1.0f }, { ParamIds::loudTarget, 7.0f }, { ParamIds::scopePeakHist, 1.0f },
        { ParamIds::scopeBright, 2.2f }, { ParamIds::gonioMode, 0.0f }, { ParamIds::gonioPersist, 0.75f } } },
    { "Vocal",
      { { ParamIds::specPiano, 1.0f }, { ParamIds::fftSize, 6.0f }, { ParamIds::scopeMs, 60.0f },
        { ParamIds::loudTarget, 3.0f } } },
    { "Sound Design",
      { { ParamIds::spectrogram, 1.0f }, { ParamIds::sgScale, 2.0f }, { ParamIds::sgColour, 1.0f },
        { ParamIds::scopeMs, 200.0f }, { ParamIds::scopeColorMode, 2.0f }, { ParamIds::scopeColorMap, 3.0f },
        { ParamIds::gonioMode, 2.0f } } },
    { "Phase Check",
      { { ParamIds::gonioMode, 0.0f }, { ParamIds::gonioPersist, 0.8f }, { ParamIds::gonioDotSize, 2.0f },
        { ParamIds::scopeColorMode, 1.0f } } },
    { "Dual View",
      { { ParamIds::spectrogram, 1.0f }, { ParamIds::sgSplit, 1.0f }, { ParamIds::sgColour, 4.0f },
        { ParamIds::scopeMs, 1500.0f } } },
    { "Broadcast",
      { { ParamIds::loudTarget, 8.0f }, { ParamIds::meterScale, 1.0f }, { ParamIds::meterSpeed, 0.75f },
        { ParamIds::vuRef, -20.0f }, { ParamIds::specSmooth, 0.35f }, { ParamIds::tilt, 3.0f } } },
    { "Low End",
      { { ParamIds::focus, 1.0f }, { ParamIds::fftSize, 6.0f }, { ParamIds::gonioMode, 2.0f },
        { ParamIds::gonioDetect, 1.0f }, { ParamIds::scopeMs, 800.0f } } },
};
} // namespace

// Checks the override each time a store is built, so a test can set it before an editor creates
// its store.
PresetManager::PresetManager (OrvantAudioProcessor& p, juce::AudioProcessorValueTreeState& state)
    : PresetManager (p,
                     state,
                     locationOverride() ? locationOverride()->moduleFile
                                        : juce::File::getSpecialLocation (juce::File::currentExecutableFile),
                     locationOverride() ? locationOverride()->userDataRoot
                                        : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory))
{
}

std::optional<PresetManager::Locations>& PresetManager::locationOverride()
{
    // A function-local static, so there is one override for the whole process, empty until someone
    // assigns it.
    static std::optional<Locations> locations;
    return locations;
}

PresetManager::PresetManager (OrvantAudioProcessor& p,
                              juce::AudioProcessorValueTreeState& state,
                              const juce::File& moduleFile,
                              const juce::File& userDataRoot)
    : processor (p), apvts (state), presetFolder (choosePresetFolder (moduleFile, userDataRoot))
{
}

juce::File PresetManager::choosePresetFolder (const juce::File& moduleFile, const juce::File& userDataRoot)
{
    // Inside a VST3 bundle this is Contents/Resources/Presets, shared by every user of the installation.
    auto folder = moduleFile.getParentDirectory().getParentDirectory().getChildFile ("Resources").getChildFile ("Presets");
    // A folder that exists, or one that creation fails to make, is not proof of access: only a
    // file actually created there shows the folder is writable.
    folder.createDirectory();

    const auto probe = folder.getChildFile (".write-test");
    if (folder.isDirectory() && probe.create().wasOk())
    {
        probe.deleteFile();
    }
    else
    {
        // The per-user fallback is created but not probed, so it is returned even when creation
        // fails.
        folder = userDataRoot.getChildFile ("Halvern Media").getChildFile ("Orvanta").getChildFile ("Presets");
        folder.createDirectory();
    }
    return folder;
}

juce::StringArray PresetManager::getFactoryPresetNames() const
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets)
        names.add (preset.name);
    return names;
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;
    // The search is not recursive: only "*.xml" files directly in the folder count.
    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetExtension))
        // A FIFO or a device would block or misbehave when chosen: only regular files are presets.
        if (RegularFileStream::isRegularFile (file))
            // The part before the last dot: a file named only ".xml" has an empty name (the framework's
            // getFileNameWithoutExtension would keep ".xml", which then loads nothing).
            names.add (file.getFileName().upToLastOccurrenceOf (".", false, false));
    // The sort ignores case.
    names.sort (true);
    return names;
}

void PresetManager::applyFactoryPreset (const juce::String& name)
{
    // Resetting first means a preset lists only the values it changes. An unknown name leaves all
    // defaults and still becomes the current name.
    for (auto* param : processor.getParameters())
        param->setValueNotifyingHost (param->getDefaultValue());

    for (const auto& preset : factoryPresets)
    {
        if (name == preset.name)
        {
            for (const auto& v : preset.values)
                setParameterPlain (v.id, v.value);
            break;
        }
    }

    setCurrentPresetName (name);
}

void PresetManager::setParameterPlain (const juce::String& id, float plainValue)
{
    if (auto* param = apvts.getParameter (id))
    {
        const auto& range = param->getNormalisableRange();
        // The value is snapped before it is normalised. For a choice with four items, plain 3
        // becomes normalised 1.0.
        param->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    }
}

juce::File PresetManager::presetFile (const juce::String& fileName) const
{
    // Never getChildFile: it treats a name starting with "~" or "/" as a path of its own.
    const juce::File file (presetFolder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    // For example, "sub/a.xml" has folder/sub as its parent, so it yields an invalid File.
    return file.getParentDirectory() == presetFolder ? file : juce::File();
}

void PresetManager::saveUserPreset (const juce::String& name)
{
    // Trims the name and removes characters that a file name may not hold; a name with nothing
    // left is not saved.
    const auto safe = juce::File::createLegalFileName (name.trim());
    if (safe.isEmpty())
        return;

    const auto file = presetFile (safe + presetExtension);
    if (file == juce::File())
        return;

    // The name is set before the XML is made, so the saved file carries its own preset name.
    setCurrentPresetName (safe);

    const auto xml = createPresetXml();
    if (xml == nullptr || ! xml->writeTo (file))
        setCurrentPresetName (defaultPresetName);
}

std::unique_ptr<juce::XmlElement> PresetManager::createPresetXml()
{
    return apvts.copyState().createXml();
}

bool PresetManager::loadUserPreset (const juce::String& name)
{
    const auto file = presetFile (name + presetExtension);
    if (file == juce::File())
        return false;

    // Null for an unreadable file or one whose root is not the state tree.
    const auto xml = OrvantAudioProcessor::readStateFile (file);
    if (xml == nullptr)
        return false;

    // System audio is a property of the session, not of a preset.
    const bool hadSysAudio = apvts.state.hasProperty (StateKeys::sysAudio);
    const auto sysAudio = apvts.state.getProperty (StateKeys::sysAudio);
    processor.replaceParameterState (*xml);
    // When the live tree had no such property, whatever value the file held stays.
    if (hadSysAudio)
        apvts.state.setProperty (StateKeys::sysAudio, sysAudio, nullptr);

    setCurrentPresetName (name);
    return true;
}

juce::String PresetManager::getCurrentPresetName() const
{
    // Read every frame by the editor: no default var built unless the property is missing.
    if (const auto* name = apvts.state.getPropertyPointer (StateKeys::presetName))
        return name->toString();
    // Built once, so a missing property costs no new string on each call.
    static const juce::String defaultName (defaultPresetName);
    return defaultName;
}

void PresetManager::setCurrentPresetName (const juce::String& name)
{
    // No undo manager is passed, so name changes never enter undo history.
    apvts.state.setProperty (StateKeys::presetName, name, nullptr);
}
