/*
 * Paints an analyser card in layers. It starts with a vertical gradient from a slightly brightened
 * to a slightly darkened theme background. Next comes a faint white gloss over the top 28 percent,
 * then a one-pixel border in the line colour, and finally an optional upper-cased title in the dim
 * colour.
 */
#include "views/style/PanelPainter.h"

#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

void drawPanel (juce::Graphics& g, juce::Rectangle<float> b, const juce::String& title)
{
    constexpr float corner = 8.0f;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const auto bg = CurrentTheme::background;

    g.setGradientFill (juce::ColourGradient (bg.brighter (0.045f), x, y, bg.darker (0.06f), x, y + h, false));
    g.fillRoundedRectangle (b, corner);

    const float gloss = std::max (0.28f * h, 0.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 6), x, y,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), x, y + gloss, false));
    g.fillRoundedRectangle ({ x, y, w, gloss }, corner);

    g.setColour (CurrentTheme::line);
    // The half-pixel inset centres the one-pixel stroke inside the bounds; the sizes clamp at zero
    // for tiny bounds.
    g.drawRoundedRectangle ({ x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f) }, corner, 1.0f);

    if (title.isNotEmpty())
    {
        g.setColour (CurrentTheme::dim);
        g.setFont (viewFont (13.0f, true));
        // The title box sits 12 px in and 8 px down, is at most 16 px tall, and long titles end in
        // an ellipsis.
        g.drawText (title.toUpperCase(),
                    juce::Rectangle<float> (x + 12.0f, y + 8.0f, std::max (w - 24.0f, 0.0f),
                                            std::min (std::max (h - 16.0f, 0.0f), 16.0f)),
                    juce::Justification::topLeft, true);
    }
}
