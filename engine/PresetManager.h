#pragma once

#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

class OrvantAudioProcessor;

// Factory presets (fixed lists of values over the defaults) and user presets (XML copies of the
// parameter tree in one folder), plus the current preset name stored in the tree as "presetName".
// Message thread only.
class PresetManager
{
public:
    // Chooses the preset folder beside the running module, or the per-user one, and creates it.
    PresetManager (OrvantAudioProcessor& processor, juce::AudioProcessorValueTreeState& apvts);

    // Same choice from given locations: moduleFile stands for the running module's file and
    // userDataRoot for the user's application-data folder (tests use temporary folders).
    PresetManager (OrvantAudioProcessor& processor,
                   juce::AudioProcessorValueTreeState& apvts,
                   const juce::File& moduleFile,
                   const juce::File& userDataRoot);

    virtual ~PresetManager() = default;

    juce::StringArray getFactoryPresetNames() const;
    juce::StringArray getUserPresetNames() const;

    // All parameters to their defaults, then the preset's values (exact, case-sensitive name), then the name.
    void applyFactoryPreset (const juce::String& name);

    // A failed write shows only as the current name becoming "Default".
    void saveUserPreset (const juce::String& name);
    bool loadUserPreset (const juce::String& name);

    juce::String getCurrentPresetName() const;
    void setCurrentPresetName (const juce::String& name);

    // Snaps to the parameter's range; an unknown id is skipped.
    void setParameterPlain (const juce::String& id, float plainValue);

    const juce::File& getPresetFolder() const noexcept { return presetFolder; }

    // "Resources/Presets" two levels above the module file when writable, else the per-user folder.
    static juce::File choosePresetFolder (const juce::File& moduleFile, const juce::File& userDataRoot);

    // When set, stores made with the first constructor (the editor's) take these two locations in
    // place of the running module and the user's application-data folder. Tests and the renderer set
    // it so that no preset is ever written beside the build or into the user's own folder.
    struct Locations
    {
        juce::File moduleFile, userDataRoot;
    };
    static std::optional<Locations>& locationOverride();

protected:
    // What a save writes: the tree copied with the parameters' current values. Null means the write fails.
    virtual std::unique_ptr<juce::XmlElement> createPresetXml();

private:
    // The folder's full path joined with fileName, or an invalid File when the result would not lie
    // directly inside the folder (a relative or "~" name must never resolve elsewhere).
    juce::File presetFile (const juce::String& fileName) const;

    OrvantAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;
    juce::File presetFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
