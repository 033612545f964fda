#pragma once

#include <juce_graphics/juce_graphics.h>

// Text that stays readable, whatever the theme: contrast by the WCAG 2 definition, and numbers that never
// print a sign their value does not have.

// Relative luminance of an sRGB colour, 0 (black) to 1 (white); alpha ignored.
float relativeLuminance (juce::Colour c) noexcept;
// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 to 21.
float contrastRatio (juce::Colour a, juce::Colour b) noexcept;

// The ratio text must reach against what lies under it.
constexpr float readableContrast = 4.5f;
// For an ink picked just for one fill (the selected tab or channel on the accent): small text is drawn
// anti-aliased, and its stems reach the ink only in part, so the ink keeps some room over 4.5.
constexpr float readableContrastOnFill = 5.0f;

// `ink` as it stands (opaque, over `ground`) when it reaches `minRatio` against `ground`; otherwise the
// least change of it towards black or white that does, or the better of black and white when neither
// direction gets there. Keeps the theme's colour wherever the theme is already readable.
juce::Colour readableOn (juce::Colour ink, juce::Colour ground, float minRatio = readableContrast) noexcept;

// Of two theme colours, the one that stands out more on `ground`, made readable on it.
juce::Colour readableOfTwo (juce::Colour first, juce::Colour second, juce::Colour ground,
                            float minRatio = readableContrast) noexcept;

// A number's text with a leading "-" dropped when every digit it shows is zero ("-0.0" -> "0.0",
// "-0.00 dB" -> "0.00 dB"); anything else unchanged.
juce::String withoutNegativeZero (const juce::String& text);
// The same in place on a C string of `length` chars; returns the new length.
int dropNegativeZero (char* text, int length) noexcept;
// v with `decimals` decimals, never "-0...".
juce::String fixedText (double v, int decimals);
