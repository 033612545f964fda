/*
 * Keeps the oscilloscope's panel card as an image, rebuilt only when the size or one of three
 * theme colours changes. The card is split into translucent top and bottom row bands, kept as
 * ARGB, and an opaque middle band, copied into an RGB image. refresh must run with the current
 * size before draw. draw blends the edge bands and plainly copies the middle one, except inside
 * the rectangle it is told to skip.
 */
#include "views/scope/ScopeCardCache.h"

#include "views/style/CurrentTheme.h"
#include "views/style/PanelPainter.h"

namespace
{
bool rowIsOpaque (const juce::Image::BitmapData& data, int y)
{
    // A single pixel below full alpha, such as a rounded corner's edge, makes the whole row
    // translucent.
    for (int x = 0; x < data.width; ++x)
        if (data.getPixelColour (x, y).getAlpha() != 255)
            return false;
    return true;
}
} // namespace

void ScopeCardCache::refresh (int w, int h)
{
    const Key k { w, h, CurrentTheme::background.getARGB(), CurrentTheme::line.getARGB(), CurrentTheme::dim.getARGB() };
    // Same size and colours: the images are kept as they are, and renders counts only real
    // rebuilds.
    if (k == key)
        return;
    key = k;
    ++renders;

    // The image is at least 1x1, while the panel is drawn at the requested w and h.
    card = juce::Image (juce::Image::ARGB, std::max (w, 1), std::max (h, 1), true);
    {
        juce::Graphics g (card);
        drawPanel (g, { 0.0f, 0.0f, (float) w, (float) h }, "Oscilloscope");
    }

    // Rows opaque from edge to edge: between the rounded corners, when the card colour is opaque.
    {
        const juce::Image::BitmapData data (card, juce::Image::BitmapData::readOnly);
        int top = 0, bottom = h;
        // The scan works inward from both ends. If no row is opaque, top meets bottom and the
        // range is empty, so draw falls back to blending the whole ARGB card.
        while (top < bottom && ! rowIsOpaque (data, top))
            ++top;
        while (bottom > top && ! rowIsOpaque (data, bottom - 1))
            --bottom;
        opaque = { top, bottom };
    }

    // The RGB copy matches the card only where the card is opaque, and only its middle rows are
    // ever drawn.
    cardRgb = juce::Image (juce::Image::RGB, card.getWidth(), card.getHeight(), true);
    {
        juce::Graphics g (cardRgb);
        g.drawImageAt (card, 0, 0);
    }

    // Views onto the two images' pixels, cut once: cutting them per paint allocates.
    const int cw = card.getWidth(), ch = card.getHeight();
    topRows = opaque.getStart() > 0 ? card.getClippedImage ({ 0, 0, cw, opaque.getStart() }) : juce::Image();
    bottomRows = opaque.getEnd() < ch ? card.getClippedImage ({ 0, opaque.getEnd(), cw, ch - opaque.getEnd() }) : juce::Image();
    middleRows = opaque.isEmpty() ? juce::Image() : cardRgb.getClippedImage ({ 0, opaque.getStart(), cw, opaque.getLength() });
}

void ScopeCardCache::drawTranslucentRows (juce::Graphics& g) const
{
    if (opaque.isEmpty())
    {
        g.drawImageAt (card, 0, 0);
        return;
    }
    if (topRows.isValid())
        g.drawImageAt (topRows, 0, 0);
    if (bottomRows.isValid())
        g.drawImageAt (bottomRows, 0, opaque.getEnd());
}

void ScopeCardCache::draw (juce::Graphics& g, juce::Rectangle<int> skip) const
{
    drawTranslucentRows (g);
    if (opaque.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // Pixels inside skip are left untouched by the middle band; the translucent edge bands are
    // drawn in full regardless.
    if (! skip.isEmpty())
        g.excludeClipRegion (skip);
    g.drawImageAt (middleRows, 0, opaque.getStart());
}
