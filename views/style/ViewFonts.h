#pragma once

#include <juce_graphics/juce_graphics.h>

// Every view font comes from here: the default sans-serif typeface at a pixel height.
inline juce::Font viewFont (float height, bool bold = false)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

// The default monospaced typeface, for numbers that must not shift sideways as their digits change.
inline juce::Font viewMonoFont (float height)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
}
