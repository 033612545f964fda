#pragma once

#include <juce_graphics/juce_graphics.h>

// The rounded card with an upper-cased title that every analyser view paints first.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& title);
