#pragma once

#include <juce_graphics/juce_graphics.h>

// One theme's colours (ARGB) and the family of ramp formulas it uses.
struct ThemePalette
{
    juce::uint32 background, panel, line, raised, track, text, dim, accent, accent2;
    int style; // 0..5; not the theme index
};

// Rows 1..5 of the theme table; any other index gives row 0, "Modern RGB".
ThemePalette getThemePalette (int themeIndex) noexcept;
