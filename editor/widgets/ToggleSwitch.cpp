/*
 * geometry() centres a pill of at most 40 x 20 in the component and places the thumb against the
 * pill's right end when on, or its left end when off. paintButton draws from that geometry,
 * colours by the toggle state and outlines the pill while hovered.
 */
#include "editor/widgets/ToggleSwitch.h"

#include "views/style/CurrentTheme.h"

ToggleSwitch::Geometry ToggleSwitch::geometry (float width, float height, bool on) noexcept
{
    const float sw = juce::jmin (40.0f, width);
    const float sh = juce::jmin (20.0f, height);
    const float x0 = (width - sw) * 0.5f;
    const float y0 = (height - sh) * 0.5f;
    // The thumb diameter leaves 2 px above and below. In a full 20 px pill it is 16, so an on
    // thumb starts at x0 + 22 and ends 2 px before the right edge.
    const float d = sh - 4.0f;
    const float thumbX = on ? x0 + sw - d - 2.0f : x0 + 2.0f;
    return { { x0, y0, sw, sh }, { thumbX, y0 + 2.0f, d, d } };
}

void ToggleSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const bool on = getToggleState();
    const auto geo = geometry ((float) getWidth(), (float) getHeight(), on);
    const auto pill = geo.pill;
    const float corner = pill.getHeight() * 0.5f;

    g.setColour (on ? CurrentTheme::accent : CurrentTheme::line);
    g.fillRoundedRectangle (pill, corner);

    if (highlighted)
    {
        g.setColour (CurrentTheme::text.withAlpha ((juce::uint8) 38));
        g.drawRoundedRectangle (pill.getX() + 0.5f, pill.getY() + 0.5f, juce::jmax (pill.getWidth() - 1.0f, 0.0f),
                                juce::jmax (pill.getHeight() - 1.0f, 0.0f), corner, 1.0f);
    }

    // A pill under 4 px high has no room for a thumb.
    if (geo.thumb.getWidth() > 0.0f)
    {
        // White on the accent pill when on; when off, a lightened dim colour on the line-coloured
        // pill.
        g.setColour (on ? juce::Colours::white : CurrentTheme::dim.brighter (0.2f));
        g.fillEllipse (geo.thumb);
    }
}
