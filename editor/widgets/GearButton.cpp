/*
 * Draws the settings gear. geometry() derives a padded frame, a centre and a radius from the
 * component size. paintButton scales every stroke of the ring and its eight spokes to that radius,
 * and adds a filled disc and the accent colour while hovered.
 */
#include "editor/widgets/GearButton.h"

#include "views/style/CurrentTheme.h"

GearButton::Geometry GearButton::geometry (float width, float height) noexcept
{
    // Clamped at zero, so a component under 4 px gets an empty frame and a zero radius instead of
    // negative sizes.
    const float w = juce::jmax (width - 4.0f, 0.0f);
    const float h = juce::jmax (height - 4.0f, 0.0f);
    return { { 2.0f, 2.0f, w, h }, { w * 0.5f + 2.0f, h * 0.5f + 2.0f }, juce::jmin (w, h) * 0.5f };
}

void GearButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto geo = geometry ((float) getWidth(), (float) getHeight());
    const float r = geo.radius;
    const float cx = geo.centre.x, cy = geo.centre.y;

    if (highlighted)
    {
        g.setColour (CurrentTheme::line.withAlpha ((juce::uint8) 230));
        g.fillEllipse (geo.inner);
    }
    g.setColour (highlighted ? CurrentTheme::accent : CurrentTheme::dim);

    g.drawEllipse (cx - 0.42f * r, cy - 0.42f * r, 0.84f * r, 0.84f * r, 0.22f * r);

    for (int i = 0; i < 8; ++i)
    {
        // Eight spokes 45 degrees apart, running from half the radius to 0.82 of it. They start
        // inside the ring's stroke (radius 0.42, width 0.22), so they join it.
        const float theta = (float) i * juce::MathConstants<float>::twoPi / 8.0f;
        const float c = std::cos (theta), s = std::sin (theta);
        g.drawLine (cx + c * 0.5f * r, cy + s * 0.5f * r, cx + c * 0.82f * r, cy + s * 0.82f * r, 0.18f * r);
    }
}
