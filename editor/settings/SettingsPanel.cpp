#include "editor/settings/SettingsPanel.h"

#include "editor/widgets/ToggleSwitch.h"
#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

SettingsPanel::SettingsPanel (juce::AudioProcessorValueTreeState& state) : apvts (state) {}

SettingsPanel::~SettingsPanel() {}

SettingsPanel::Row& SettingsPanel::addRow (const juce::String& labelText)
{
    auto* row = rows.add (new Row());
    row->label = std::make_unique<juce::Label> (juce::String(), labelText);
    addAndMakeVisible (*row->label);
    return *row;
}

SettingsPanel& SettingsPanel::addChoice (const juce::String& label, const juce::String&, const juce::StringArray&)
{
    addRow (label);
    return *this;
}

SettingsPanel& SettingsPanel::addSlider (const juce::String& label, const juce::String&)
{
    addRow (label);
    return *this;
}

SettingsPanel& SettingsPanel::addToggle (const juce::String& label, const juce::String&)
{
    addRow (label).isToggle = true;
    return *this;
}

SettingsPanel& SettingsPanel::addButton (const juce::String& label, const juce::String& buttonText,
                                         std::function<void()> onClick)
{
    auto& row = addRow (label);
    auto button = std::make_unique<juce::TextButton> (buttonText);
    button->onClick = std::move (onClick);
    addAndMakeVisible (*button);
    row.control = std::move (button);
    return *this;
}

SettingsPanel& SettingsPanel::addSection (const juce::String& title)
{
    auto& row = addRow (title.toUpperCase());
    row.isSection = true;
    row.height = 30;
    return *this;
}

SettingsPanel& SettingsPanel::finishLayout()
{
    int h = 24;
    for (auto* r : rows)
        h += r->height;
    setSize (pageWidth, h);
    return *this;
}

void SettingsPanel::paint (juce::Graphics&) {}
void SettingsPanel::resized() {}
