/*
 * Paints a rounded groove, an accent pill at a position that may be fractional, and each segment's
 * label. A press is mapped to a segment index and passed to onChange. segmentAt and pillBounds are
 * static, so hit testing and pill placement can be computed from sizes alone. Painting only reads
 * selectedIndex and position, which the owner sets.
 */
#include "editor/widgets/SegmentControl.h"

#include "views/style/CurrentTheme.h"
#include "views/style/Legibility.h"
#include "views/style/ViewFonts.h"

int SegmentControl::segmentAt (float x, float width, int n) noexcept
{
    // Clamped as a float first: a far-off pointer or a zero width (inf, NaN) must not reach the int cast.
    const float index = x / (width / (float) n);
    // The negated comparison sends NaN, which fails every comparison, to segment 0 along with
    // negative x. Example: width 300, n 3, x 250 gives 2.5, which hits the upper clamp and returns
    // 2; x 400 gives 4, which also clamps to 2.
    if (! (index >= 0.0f))
        return 0;
    if (index >= (float) (n - 1))
        return n - 1;
    return (int) index;
}

juce::Rectangle<float> SegmentControl::pillBounds (float width, float height, int n, float position) noexcept
{
    // Each segment is width / n wide, and the pill sits 2 px inside its segment. Position 1.5 with
    // width 300 and n 3 puts the pill's left edge at 152.
    const float sw = width / (float) n;
    return { sw * position + 2.0f, 2.0f, juce::jmax (sw - 4.0f, 0.0f), juce::jmax (height - 4.0f, 0.0f) };
}

void SegmentControl::mouseDown (const juce::MouseEvent& e)
{
    const int n = segments.size();
    // With no segments there is nothing to hit, and segmentAt would divide by zero.
    if (n == 0)
        return;
    const int index = segmentAt (e.position.x, (float) getWidth(), n);
    if (onChange)
        onChange (index);
}

void SegmentControl::paint (juce::Graphics& g)
{
    const int n = segments.size();
    if (n == 0)
        return;

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float sw = w / (float) n;

    g.setColour (CurrentTheme::panel.darker (0.32f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 0.5f);

    const auto pill = pillBounds (w, h, n, position);
    const float ph = pill.getHeight();
    g.setColour (CurrentTheme::accent);
    g.fillRoundedRectangle (pill, ph * 0.5f);
    // A white sheen that fades from 20% alpha at the pill's top to nothing at its middle, painted
    // over the accent fill in the same rounded shape.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 51), 0.0f, 2.0f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f, 2.0f + ph * 0.5f,
                                             false));
    g.fillRoundedRectangle (pill, ph * 0.5f);

    g.setColour (CurrentTheme::track.withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), h * 0.5f, 1.0f);

    // Theme colours, unless a theme leaves them too faint on the pill or the groove (Light does).
    const auto selectedInk = readableOn (CurrentTheme::background, CurrentTheme::accent, readableContrastOnFill);
    const auto ink = readableOn (CurrentTheme::dim, CurrentTheme::panel.darker (0.32f));
    g.setFont (viewFont (11.0f, true));
    for (int i = 0; i < n; ++i)
    {
        // Labels follow selectedIndex, not position, so the highlighted label changes at once
        // while the pill is still sliding.
        g.setColour (i == selectedIndex ? selectedInk : ink);
        g.drawText (segments[i], juce::Rectangle<float> ((float) i * sw, 0.0f, sw, h), juce::Justification::centred,
                    true);
    }
}
