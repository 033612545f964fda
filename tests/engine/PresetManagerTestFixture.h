#pragma once

#include "engine/PresetManager.h"
#include "support/ProcessorFixture.h"

namespace juce
{
// Readable failure messages.
inline void PrintTo (const StringArray& a, std::ostream* os) { *os << '{' << a.joinIntoString ("|") << '}'; }
inline void PrintTo (const File& f, std::ostream* os) { *os << f.getFullPathName(); }
} // namespace juce

// A file directly inside folder. File::getChildFile would read a name starting with "~" as a path of its own.
inline juce::File fileIn (const juce::File& folder, const juce::String& name)
{
    return juce::File (folder.getFullPathName() + "/" + name);
}

// A fresh, uniquely named folder (tests run in parallel processes) under the system's temporary folder, removed with everything in it.
struct TempFolder
{
    TempFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("orvanta-preset-test-" + juce::Uuid().toString()))
    {
        root.createDirectory();
    }
    ~TempFolder() { root.deleteRecursively(); }

    juce::File root;
};

// A processor with a preset store whose module sits in a VST3-like bundle inside a temporary folder,
// so the store uses <bundle>/Contents/Resources/Presets and never the user's real folders.
class PresetStoreTest : public ::testing::Test
{
protected:
    juce::File moduleFile() const { return temp.root.getChildFile ("Orvanta.vst3/Contents/x86_64-linux/Orvanta.so"); }
    juce::File moduleFolder() const { return temp.root.getChildFile ("Orvanta.vst3/Contents/Resources/Presets"); }
    juce::File userRoot() const { return temp.root.getChildFile ("config"); }
    juce::File userFolder() const { return userRoot().getChildFile ("Halvern Media/Orvanta/Presets"); }

    juce::Array<juce::File> filesIn (const juce::File& folder) const
    {
        return folder.findChildFiles (juce::File::findFilesAndDirectories, false);
    }

    // The whole parameter tree with the parameters' current values, for "nothing changed" checks.
    juce::String stateText() { return processor.apvts.copyState().toXmlString(); }

    ScopedCaptureFactory idleCapture;
    TempFolder temp;
    OrvantAudioProcessor processor;
    PresetManager presets { processor, processor.apvts, moduleFile(), userRoot() };
};

// Sets every parameter away from its default so that a later reset to defaults is visible.
inline void moveEveryParameterOffDefault (OrvantAudioProcessor& p)
{
    for (auto* param : p.getParameters())
    {
        const auto def = param->getDefaultValue();
        param->setValueNotifyingHost (def < 0.5f ? 1.0f : 0.0f);
    }
}
