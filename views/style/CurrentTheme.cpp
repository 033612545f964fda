/*
 * Copies a palette row into the shared static colours, restores the start-up palette, and packs
 * the live colours into a Snapshot of ARGB values so cached layers can compare one frame with the
 * last.
 */
#include "views/style/CurrentTheme.h"

#include <algorithm>
#include <iterator>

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
    // apply never touches flat, so only reset restores it; a palette switch keeps the user's flat
    // colour.
    flat = juce::Colour (0xff2ad0c4);
}

CurrentTheme::Snapshot CurrentTheme::snapshot() noexcept
{
    Snapshot s;
    // The order must match Snapshot: nine palette colours, then flat.
    const juce::Colour cs[] = { background, panel, line, raised, track, text, dim, accent, accent2, flat };
    for (int i = 0; i < 10; ++i)
        s.colours[i] = cs[i].getARGB();
    s.style = style;
    return s;
}

bool CurrentTheme::Snapshot::operator== (const Snapshot& o) const noexcept
{
    return std::equal (std::begin (colours), std::end (colours), std::begin (o.colours)) && style == o.style;
}
