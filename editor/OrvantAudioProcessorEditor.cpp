#include "editor/OrvantAudioProcessorEditor.h"

#include "editor/HelpPanel.h"
#include "editor/settings/SettingsTabs.h"

OrvantAudioProcessorEditor::OrvantAudioProcessorEditor (OrvantAudioProcessor& p)
    : AudioProcessorEditor (p), audioProcessor (p), spectrum (p), spectrogramView (p), scope (p), goniometer (p),
      meter (p), presetManager (p, p.apvts)
{
    setSize (1200, 660);
}

OrvantAudioProcessorEditor::~OrvantAudioProcessorEditor()
{
    if (settingsTabs != nullptr)
        settingsTabs->tearDown();
}

void OrvantAudioProcessorEditor::paint (juce::Graphics&) {}
void OrvantAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*) {}
void OrvantAudioProcessorEditor::compactButtonClicked() {}
void OrvantAudioProcessorEditor::showHelp() {}
void OrvantAudioProcessorEditor::resetButtonClicked() {}
void OrvantAudioProcessorEditor::systemButtonClicked() {}
void OrvantAudioProcessorEditor::channelSegmentChanged (int) {}
void OrvantAudioProcessorEditor::setupHeaderKnob (juce::Slider&, const juce::String&) {}
void OrvantAudioProcessorEditor::addHeaderCaption (juce::Label&, const juce::String&) {}
