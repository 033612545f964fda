#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// One settings page: labelled rows in a fixed two-column grid 272 px wide, each bound to a parameter
// or carrying a button. Built as one chain of builder calls ending in finishLayout(). Label colours are
// taken when a row is built and again on a look-and-feel change (a theme step). The attachments are destroyed before the rows, so none ever outlives the
// control it binds.
class SettingsPanel : public juce::Component
{
public:
    explicit SettingsPanel (juce::AudioProcessorValueTreeState& state);
    ~SettingsPanel() override;

    struct Row
    {
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::Component> control; // declared after the label: deleted first
        bool isToggle = false;
        bool isSection = false;
        int height = 34;
    };

    Row& addRow (const juce::String& labelText);
    SettingsPanel& addChoice (const juce::String& label, const juce::String& paramId, const juce::StringArray& items);
    SettingsPanel& addSlider (const juce::String& label, const juce::String& paramId);
    SettingsPanel& addToggle (const juce::String& label, const juce::String& paramId);
    SettingsPanel& addButton (const juce::String& label, const juce::String& buttonText, std::function<void()> onClick);
    SettingsPanel& addSection (const juce::String& title);
    SettingsPanel& finishLayout();

    const juce::OwnedArray<Row>& getRows() const noexcept { return rows; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    static constexpr int pageWidth = 272;

private:
    static void applyLabelColour (Row& row);

    juce::AudioProcessorValueTreeState& apvts;
    juce::OwnedArray<Row> rows;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
};
