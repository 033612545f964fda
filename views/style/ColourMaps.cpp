/*
 * Turns a 0..1 value into a colour. Two ramps vary with CurrentTheme::style, and fixed stop tables
 * are interpolated by gradientAt. colourMap dispatches on the map index: 1..4 use the stop tables,
 * 5 is a plain grey ramp, and every other value falls back to the classic ramp.
 */
#include "views/style/ColourMaps.h"

#include "views/style/CurrentTheme.h"

namespace
{
float clamp01 (float v) noexcept { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float lerp (float a, float b, float t) noexcept { return a + (b - a) * t; }

juce::Colour grey (float level, float alpha) noexcept
{
    return juce::Colour::fromFloatRGBA (level, level, level, alpha);
}

// Holds up to six stops; count tells how many entries of colours and positions are used.
struct StopTable
{
    juce::Colour colours[6];
    float positions[6];
    int count;
};

const StopTable& stopsFor (int map) noexcept
{
    // Indexed by map - 1, so the order must follow ColourMapChoice from Magma through Aurora.
    static const StopTable tables[] = {
        { { juce::Colour (0xff000004), juce::Colour (0xff3b0f70), juce::Colour (0xff8c2981), juce::Colour (0xffde4968),
            juce::Colour (0xfffe9f6d), juce::Colour (0xfffcfdbf) },
          { 0.0f, 0.25f, 0.5f, 0.72f, 0.9f, 1.0f }, 6 }, // Magma
        { { juce::Colour (0xff00000a), juce::Colour (0xff10456e), juce::Colour (0xff2f9fd0), juce::Colour (0xff9fe8ef),
            juce::Colour (0xffeafcff) },
          { 0.0f, 0.4f, 0.7f, 0.9f, 1.0f }, 5 }, // Ice
        { { juce::Colour (0xff000000), juce::Colour (0xff7a0000), juce::Colour (0xffe23800), juce::Colour (0xffffb400),
            juce::Colour (0xfffff6d8) },
          { 0.0f, 0.3f, 0.55f, 0.8f, 1.0f }, 5 }, // Fire
        { { juce::Colour (0xff001014), juce::Colour (0xff003b3a), juce::Colour (0xff10b58a), juce::Colour (0xff6ee6a0),
            juce::Colour (0xffd6a0ff) },
          { 0.0f, 0.35f, 0.62f, 0.85f, 1.0f }, 5 }, // Aurora
    };
    // Expects map 1..4; colourMap checks the range before calling.
    return tables[map - 1];
}
} // namespace

juce::Colour classicRampColour (float v, float alpha) noexcept
{
    v = clamp01 (v);
    switch (CurrentTheme::style)
    {
        case 1: return grey (lerp (0.15f, 1.0f, v), alpha);
        // The float Colour constructor takes hue, saturation, brightness and alpha, so each theme
        // sweeps hue and brightness as v rises.
        case 2: return juce::Colour (lerp (0.11f, 0.09f, v), lerp (0.95f, 0.55f, v), lerp (0.2f, 1.0f, v), alpha);
        case 3: return juce::Colour (0.09f, lerp (0.7f, 0.3f, v), lerp (0.18f, 1.0f, v), alpha);
        case 4: return juce::Colour (lerp (0.83f, 0.5f, v), 0.9f, lerp (0.4f, 1.0f, v), alpha);
        case 5: return juce::Colour (0.565f, 0.92f, lerp (0.3f, 1.0f, v), alpha);
        default: return juce::Colour (lerp (0.66f, 0.0f, v), 0.95f, lerp (0.55f, 1.0f, v), alpha);
    }
}

juce::Colour accentRampColour (float v, float alpha) noexcept
{
    v = clamp01 (v);
    switch (CurrentTheme::style)
    {
        case 1: return grey (lerp (0.25f, 1.0f, v), alpha);
        case 2: return juce::Colour (lerp (0.13f, 0.03f, v), 0.85f, 1.0f, alpha);
        case 3: return juce::Colour (lerp (0.11f, 0.05f, v), 0.5f, 0.95f, alpha);
        case 4: return juce::Colour (lerp (0.83f, 0.5f, v), 0.9f, 1.0f, alpha);
        // This style keeps one colour whatever v is; only alpha varies.
        case 5: return juce::Colour (0xff00a4ff).withAlpha (alpha);
        default: return juce::Colour (lerp (0.02f, 0.78f, v), 0.85f, 1.0f, alpha);
    }
}

juce::Colour gradientAt (const juce::Colour* colours, const float* positions, int count, float v, float alpha) noexcept
{
    v = clamp01 (v);
    // Values at or below the first stop take its colour.
    if (v <= positions[0])
        return colours[0].withAlpha (alpha);

    for (int i = 1; i < count; ++i)
    {
        if (positions[i] >= v)
        {
            // Example with the second table's stops: for v 0.55 the first position at or above it
            // is 0.7, so t = (0.55 - 0.4) / 0.3 = 0.5. The max keeps two equal positions from
            // dividing by zero.
            const float t = (v - positions[i - 1]) / std::max (positions[i] - positions[i - 1], 1.0e-6f);
            return colours[i - 1].interpolatedWith (colours[i], t).withAlpha (alpha);
        }
    }
    // Reached only when v lies above the last position, which happens for a table that does not
    // end at 1.
    return colours[count - 1].withAlpha (alpha);
}

juce::Colour colourMap (float v, int map, float alpha) noexcept
{
    if (map >= 1 && map <= 4)
    {
        const auto& s = stopsFor (map);
        return gradientAt (s.colours, s.positions, s.count, v, alpha);
    }
    if (map == 5)
        return grey (clamp01 (v), alpha);
    return classicRampColour (v, alpha);
}
