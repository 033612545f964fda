#include "editor/HelpPanel.h"

#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

HelpPanel::HelpPanel()
{
    addAndMakeVisible (editor);
    fillGuide();
    setSize (540, 520);
}

void HelpPanel::appendHeading (const juce::String&) {}
void HelpPanel::appendBody (const juce::String&) {}
void HelpPanel::fillGuide() {}
void HelpPanel::paint (juce::Graphics&) {}
void HelpPanel::resized() {}
