/*
 * Computes WCAG 2 luminance and contrast, then finds ink that reaches a minimum ratio on a ground.
 * readableOn blends the ink over an opaque ground and keeps it if readable. Otherwise it searches
 * towards black and towards white, and takes whichever result moves luminance less. The number
 * helpers strip a leading minus when every digit shown is zero.
 */
#include "views/style/Legibility.h"

#include <cmath>
#include <cstring>

namespace
{
float linearChannel (juce::uint8 v) noexcept
{
    const float c = (float) v / 255.0f;
    // This is the sRGB-to-linear transfer. Small values scale linearly and the rest follow the 2.4
    // power curve.
    return c <= 0.04045f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
}

juce::Colour opaque (juce::Colour c) noexcept { return c.withAlpha ((juce::uint8) 255); }

// Walks from `from` towards `to` and returns the first colour (to 1/64 of the way) reaching minRatio on
// ground, or nothing when even `to` does not.
bool towards (juce::Colour from, juce::Colour to, juce::Colour ground, float minRatio, juce::Colour& out) noexcept
{
    // Checking the end first makes hi = 1 a known pass before the search starts.
    if (contrastRatio (to, ground) < minRatio)
        return false;
    float lo = 0.0f, hi = 1.0f;
    // Six halvings narrow the fraction to 1/64, and hi stays a passing fraction throughout. For
    // example, if fractions from 0.3 on pass, the search ends at hi = 0.3125.
    for (int i = 0; i < 6; ++i)
    {
        const float mid = 0.5f * (lo + hi);
        if (contrastRatio (from.interpolatedWith (to, mid), ground) >= minRatio)
            hi = mid;
        else
            lo = mid;
    }
    out = from.interpolatedWith (to, hi);
    return true;
}
} // namespace

float relativeLuminance (juce::Colour c) noexcept
{
    return 0.2126f * linearChannel (c.getRed()) + 0.7152f * linearChannel (c.getGreen())
           + 0.0722f * linearChannel (c.getBlue());
}

float contrastRatio (juce::Colour a, juce::Colour b) noexcept
{
    const float la = relativeLuminance (a), lb = relativeLuminance (b);
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

juce::Colour readableOn (juce::Colour ink, juce::Colour ground, float minRatio) noexcept
{
    ground = opaque (ground);
    const auto shown = opaque (ground.overlaidWith (ink));
    if (contrastRatio (shown, ground) >= minRatio)
        return shown;

    const auto black = juce::Colours::black, white = juce::Colours::white;
    juce::Colour darker, lighter;
    const bool canDarken = towards (shown, black, ground, minRatio, darker);
    const bool canLighten = towards (shown, white, ground, minRatio, lighter);
    if (canDarken && canLighten)
    {
        // The smaller step in luminance keeps more of the theme's colour.
        const float l = relativeLuminance (shown);
        return std::abs (relativeLuminance (darker) - l) <= std::abs (relativeLuminance (lighter) - l) ? darker : lighter;
    }
    if (canDarken)
        return darker;
    if (canLighten)
        return lighter;
    // If neither direction reaches minRatio, fall back to the extreme with more contrast; on a
    // tie, black wins.
    return contrastRatio (black, ground) >= contrastRatio (white, ground) ? black : white;
}

juce::Colour readableOfTwo (juce::Colour first, juce::Colour second, juce::Colour ground, float minRatio) noexcept
{
    const auto g = opaque (ground);
    const auto a = opaque (g.overlaidWith (first)), b = opaque (g.overlaidWith (second));
    // The more contrasting of the two is still passed through readableOn, so it is adjusted when
    // it falls short.
    return readableOn (contrastRatio (a, g) >= contrastRatio (b, g) ? a : b, g, minRatio);
}

int dropNegativeZero (char* text, int length) noexcept
{
    if (length < 2 || text[0] != '-')
        return length;
    bool anyDigit = false;
    for (int i = 1; i < length; ++i)
    {
        const char c = text[i];
        if (c == '.')
            continue;
        // Dots are skipped, and the first non-digit ends the scan, so a suffix such as " dB" is
        // left alone.
        if (c < '0' || c > '9')
            break;
        if (c != '0')
            return length;
        anyDigit = true;
    }
    if (! anyDigit)
        return length;
    // Shifts the text over the sign and terminates it. For example, "-0.00 dB" (8 chars) becomes
    // "0.00 dB" with length 7.
    std::memmove (text, text + 1, (size_t) (length - 1));
    text[length - 1] = 0;
    return length - 1;
}

juce::String withoutNegativeZero (const juce::String& text)
{
    auto utf8 = text.toStdString();
    const int n = dropNegativeZero (utf8.data(), (int) utf8.size());
    return n == (int) utf8.size() ? text : juce::String (utf8.substr (0, (size_t) n));
}

juce::String fixedText (double v, int decimals)
{
    return withoutNegativeZero (juce::String (v, decimals));
}
