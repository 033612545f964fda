#include "views/scope/ScopeCardCache.h"

#include "views/style/CurrentTheme.h"
#include "views/style/PanelPainter.h"

namespace
{
bool rowIsOpaque (const juce::Image::BitmapData& data, int y)
{
    for (int x = 0; x < data.width; ++x)
        if (data.getPixelColour (x, y).getAlpha() != 255)
            return false;
    return true;
}
} // namespace

void ScopeCardCache::refresh (int w, int h)
{
    const Key k { w, h, CurrentTheme::background.getARGB(), CurrentTheme::line.getARGB(), CurrentTheme::dim.getARGB() };
    if (k == key)
        return;
    key = k;
    ++renders;

    card = juce::Image (juce::Image::ARGB, std::max (w, 1), std::max (h, 1), true);
    {
        juce::Graphics g (card);
        drawPanel (g, { 0.0f, 0.0f, (float) w, (float) h }, "Oscilloscope");
    }

    // Rows opaque from edge to edge: between the rounded corners, when the card colour is opaque.
    {
        const juce::Image::BitmapData data (card, juce::Image::BitmapData::readOnly);
        int top = 0, bottom = h;
        while (top < bottom && ! rowIsOpaque (data, top))
            ++top;
        while (bottom > top && ! rowIsOpaque (data, bottom - 1))
            --bottom;
        opaque = { top, bottom };
    }

    cardRgb = juce::Image (juce::Image::RGB, card.getWidth(), card.getHeight(), true);
    juce::Graphics g (cardRgb);
    g.drawImageAt (card, 0, 0);
}

void ScopeCardCache::drawTranslucentRows (juce::Graphics& g) const
{
    const int w = card.getWidth(), h = card.getHeight();
    if (opaque.isEmpty())
    {
        g.drawImageAt (card, 0, 0);
        return;
    }
    if (opaque.getStart() > 0)
        g.drawImage (card, 0, 0, w, opaque.getStart(), 0, 0, w, opaque.getStart());
    if (opaque.getEnd() < h)
        g.drawImage (card, 0, opaque.getEnd(), w, h - opaque.getEnd(), 0, opaque.getEnd(), w, h - opaque.getEnd());
}

void ScopeCardCache::draw (juce::Graphics& g, juce::Rectangle<int> skip) const
{
    drawTranslucentRows (g);
    if (opaque.isEmpty())
        return;

    const int w = card.getWidth();
    const juce::Rectangle<int> middle (0, opaque.getStart(), w, opaque.getLength());
    juce::Graphics::ScopedSaveState state (g);
    if (! skip.isEmpty())
        g.excludeClipRegion (skip);
    g.drawImage (cardRgb, middle.getX(), middle.getY(), middle.getWidth(), middle.getHeight(), middle.getX(),
                 middle.getY(), middle.getWidth(), middle.getHeight());
}
