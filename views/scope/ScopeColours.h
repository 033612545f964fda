#pragma once

#include <juce_graphics/juce_graphics.h>

// Colouring rules of the oscilloscope ("scopeColorMode" choice order).
enum class ScopeColourMode
{
    Static = 0,
    MultiBand = 1,
    ColourMap = 2,
    Spectral = 3
};

struct ScopeColourSettings
{
    int mode = (int) ScopeColourMode::MultiBand;
    int colourMap = 0;      // ColourMapChoice for ColourMap mode
    float brightness = 1.0f; // "scopeBright"
};

namespace ScopeColours
{
    // max(x, 0)^0.6: band levels are compressed before they colour anything.
    float compress (float x) noexcept;
    // 1 - exp(-x): maps 0..inf onto 0..1.
    float saturate (float x) noexcept;

    // Colour of one trace segment or image column from its band levels (absolute values or envelopes).
    // Reads CurrentTheme (flat colour, ramp style) when called.
    juce::Colour segmentColour (float low, float mid, float high, const ScopeColourSettings& settings) noexcept;
}
