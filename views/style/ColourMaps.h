#pragma once

#include <juce_graphics/juce_graphics.h>

// Ramps and colour maps shared by the views. v is clamped to 0..1; alpha 0..1 becomes the alpha byte
// by the framework's float rule (x 255, nearest, halves to even). The ramps read CurrentTheme::style
// when called.

// Levels: meter bars and loudness rows, goniometer dots and rays, colour map "Classic".
juce::Colour classicRampColour (float v, float alpha) noexcept;

// Frequency position or band mix: spectrum curve and bars, oscilloscope "Spectral" mode.
juce::Colour accentRampColour (float v, float alpha) noexcept;

// Colour at v over stops at ascending positions (0..1).
juce::Colour gradientAt (const juce::Colour* colours, const float* positions, int count, float v, float alpha) noexcept;

enum class ColourMapChoice
{
    Classic = 0,
    Magma,
    Ice,
    Fire,
    Aurora,
    Mono
};

// map is the "sgColour" / "scopeColorMap" index; unknown values fall back to Classic.
juce::Colour colourMap (float v, int map, float alpha) noexcept;
