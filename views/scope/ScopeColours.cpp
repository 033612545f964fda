/*
 * Turns three band levels into one colour. Static, ColourMap and Spectral share one intensity k
 * taken from the loudest band. Spectral also takes its hue from the balance between the bands.
 * Every other mode value, MultiBand included, gives each band its own channel.
 */
#include "views/scope/ScopeColours.h"

#include <cmath>

#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"

namespace ScopeColours
{
float compress (float x) noexcept { return x > 0.0f ? std::pow (x, 0.6f) : 0.0f; }

float saturate (float x) noexcept { return 1.0f - std::exp (-x); }

juce::Colour segmentColour (float low, float mid, float high, const ScopeColourSettings& s) noexcept
{
    const float b = s.brightness;

    switch (s.mode)
    {
        case (int) ScopeColourMode::Static:
        case (int) ScopeColourMode::ColourMap:
        case (int) ScopeColourMode::Spectral:
        {
            // Including 0 keeps m at 0 when every level is negative.
            const float m = std::max (std::max (low, mid), std::max (high, 0.0f));
            // For b = 1 and m = 1, compress gives 1 and k is 1 - e^-1, about 0.63.
            const float k = saturate (b * compress (m));

            if (s.mode == (int) ScopeColourMode::Static)
                return CurrentTheme::flat.withAlpha ((juce::uint8) 255).withMultipliedBrightness (0.25f + 0.75f * k);

            if (s.mode == (int) ScopeColourMode::ColourMap)
                return colourMap (k, s.colourMap, 1.0f);

            // A weighted mean of 0.18, 0.5 and 0.85. With only high energy, q is about 0.85. The
            // epsilon makes silence give q = 0 instead of dividing by zero.
            const float q = juce::jlimit (0.0f, 1.0f, (0.18f * low + 0.5f * mid + 0.85f * high) / (low + mid + high + 1.0e-9f));
            return accentRampColour (q, 1.0f).withMultipliedSaturation (1.4f).withMultipliedBrightness (0.45f + 0.55f * k);
        }
        default:
        {
            // Strong highs also lift red and green, so bright transients read as white.
            const float h = 0.196f * b * compress (high);
            return juce::Colour::fromFloatRGBA (saturate (b * compress (low) + h), saturate (b * compress (mid) + h),
                                                saturate (b * compress (high)), 1.0f);
        }
    }
}
}
