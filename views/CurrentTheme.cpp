/*
 * Copies a palette's colours and style into CurrentTheme's shared values; reset restores palette 0
 * and also sets flat, which apply leaves unchanged.
 */
#include "views/CurrentTheme.h"

void CurrentTheme::apply (const ThemePalette& p) noexcept
{
    background = juce::Colour (p.background);
    panel = juce::Colour (p.panel);
    line = juce::Colour (p.line);
    raised = juce::Colour (p.raised);
    track = juce::Colour (p.track);
    text = juce::Colour (p.text);
    dim = juce::Colour (p.dim);
    accent = juce::Colour (p.accent);
    accent2 = juce::Colour (p.accent2);
    style = p.style;
}

void CurrentTheme::reset() noexcept
{
    apply (getThemePalette (0));
    flat = juce::Colour (0xff2ad0c4);
}
