#include "views/spectrum/SpectrumGrid.h"

#include <algorithm>
#include <utility>

#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

namespace SpectrumGrid
{
juce::Rectangle<int> contentArea (int w, int h) noexcept
{
    return { 8, 26, std::max (0, w - 16), std::max (0, h - 49) };
}

juce::Rectangle<float> plotArea (int w, int h) noexcept
{
    const auto c = contentArea (w, h);
    const int labels = std::min (c.getWidth(), 34);
    return { (float) (c.getX() + labels), (float) c.getY(), (float) (c.getWidth() - labels), (float) c.getHeight() };
}

SpectrumPlotMapping plotMapping (int w, int h, float fMin, float fMax, float bottomDb) noexcept
{
    const auto area = plotArea (w, h);
    return { area.getX(), area.getY(), area.getWidth(), area.getHeight(), fMin, fMax, bottomDb };
}

namespace
{
const juce::Font& gridFont()
{
    static const juce::Font font = viewFont (12.5f);
    return font;
}

constexpr float labelGap = 2.0f; // between a label and anything else

// The grid's labels come from a small fixed set: their widths are measured once. A glide places the
// labels again every frame, and shaping each text anew was most of that work.
float gridLabelWidth (const juce::String& text)
{
    static std::vector<std::pair<juce::String, float>> widths;
    for (const auto& [known, width] : widths)
        if (known == text)
            return width;
    const float width = gridFont().getStringWidthFloat (text);
    widths.emplace_back (text, width);
    return width;
}
} // namespace

std::vector<Label> labels (const SpectrumPlotMapping& plot, int w, int h, bool toggleShown)
{
    std::vector<Label> placed;
    const float left = 8.0f, right = std::max (left, (float) w - 8.0f);
    const auto toggle = pianoToggleArea (h);
    // The first thing box would touch (the toggle or a placed label), or an empty rectangle.
    auto clash = [&] (juce::Rectangle<float> box) -> juce::Rectangle<float>
    {
        const auto padded = box.expanded (labelGap, 0.0f);
        if (toggleShown && padded.intersects (toggle))
            return toggle;
        for (const auto& l : placed)
            if (padded.intersects (l.box))
                return l.box;
        return {};
    };
    auto clashes = [&] (juce::Rectangle<float> box) { return ! clash (box).isEmpty(); };

    // dB labels: right-aligned against the plot, centred on their line; one that would sit over the
    // toggle or a higher label is left out (the line stays).
    if (plot.bottomDb <= 0.0f)
    {
        const int step = dbLineStep (plot.bottomDb);
        for (int d = 0; (float) d >= plot.bottomDb; d -= step)
        {
            const juce::String text (d);
            const float y = plot.dbToY ((float) d);
            const float tw = std::min (gridLabelWidth (text) + 1.0f, 30.0f);
            const juce::Rectangle<float> box (plot.x0 - 4.0f - tw, y - 7.0f, tw, 14.0f);
            if (box.getX() >= left - 0.01f && ! clashes (box))
                placed.push_back ({ text, box });
        }
    }

    // Frequency labels: centred under their line, moved sideways to stay inside the card and clear of
    // the toggle as long as the text still covers its line; else left out.
    for (float f : gridFrequencies (plot.fMin, plot.fMax))
    {
        if (! isFrequencyShown (f, plot.fMin, plot.fMax))
            continue;
        const auto text = gridFrequencyLabel (f);
        const float x = plot.frequencyToX (f);
        const float tw = gridLabelWidth (text) + 1.0f;
        auto box = juce::Rectangle<float> (x - tw / 2.0f, plot.y0 + plot.height + 1.0f, tw, 12.0f);
        box.setX (juce::jlimit (left, std::max (left, right - tw), box.getX()));
        for (int attempt = 0; attempt < 3 && clashes (box); ++attempt)
            box.setX (clash (box).getRight() + labelGap);
        if (box.getX() <= x && box.getRight() >= x && box.getRight() <= right + 0.01f && ! clashes (box))
            placed.push_back ({ text, box });
    }
    return placed;
}

void draw (juce::Graphics& g, const SpectrumPlotMapping& plot, int w, int h, bool toggleShown)
{
    for (float f : gridFrequencies (plot.fMin, plot.fMax))
    {
        if (! isFrequencyShown (f, plot.fMin, plot.fMax))
            continue;
        const float x = plot.frequencyToX (f);
        const bool decade = f == 100.0f || f == 1000.0f || f == 10000.0f;
        g.setColour (decade ? CurrentTheme::track : CurrentTheme::raised);
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), plot.y0, 1.0f, plot.height));
    }
    if (plot.bottomDb <= 0.0f)
    {
        const int step = dbLineStep (plot.bottomDb);
        g.setColour (CurrentTheme::raised);
        for (int d = 0; (float) d >= plot.bottomDb; d -= step)
            g.fillRect (juce::Rectangle<float> (plot.x0, (float) juce::roundToInt (plot.dbToY ((float) d)), plot.width, 1.0f));
    }

    g.setFont (gridFont());
    g.setColour (CurrentTheme::dim);
    for (const auto& label : labels (plot, w, h, toggleShown))
        g.drawText (label.text, label.box, juce::Justification::centred, false);
}
} // namespace SpectrumGrid
