#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The quick guide shown from the header's "?" button: a read-only, scrolling text in the theme's text
// colour of the moment it is built. A call-out owns it.
class HelpPanel : public juce::Component
{
public:
    HelpPanel();

    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::TextEditor& getTextEditor() const noexcept { return editor; }

private:
    void appendHeading (const juce::String& text);
    void appendBody (const juce::String& text);
    void fillGuide();

    juce::TextEditor editor;
};
