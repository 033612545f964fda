#pragma once

#include <algorithm>

#include <juce_graphics/juce_graphics.h>

// Runs draw with the clip reduced to area, or not at all where the clip misses area: shapes and
// paths are then clipped against the repainted rectangles inside area alone.
template <typename Draw>
void drawWithin (juce::Graphics& g, juce::Rectangle<int> area, Draw&& draw)
{
    if (! g.clipRegionIntersects (area))
        return;
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    draw();
}

// The inked part of a mostly transparent image (a rendered text): blitting a transparent pixel changes
// nothing and costs a blend like any other, so only the smallest rectangle holding the others is kept.
// It shares the image's pixels.
struct InkedImage
{
    void set (const juce::Image& image)
    {
        jassert (image.getFormat() == juce::Image::ARGB); // read as whole ARGB pixels below
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
        int x0 = bits.width, y0 = bits.height, x1 = -1, y1 = -1;
        for (int y = 0; y < bits.height; ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*> (bits.getLinePointer (y));
            for (int x = 0; x < bits.width; ++x)
                if (row[x].getAlpha() != 0)
                {
                    x0 = std::min (x0, x);
                    x1 = std::max (x1, x);
                    y0 = std::min (y0, y);
                    y1 = y;
                }
        }
        at = { x0, y0 };
        ink = x1 < 0 ? juce::Image() : image.getClippedImage (juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1 + 1, y1 + 1));
    }

    // When the inked box is known already (nothing of the image outside it is inked).
    void set (const juce::Image& image, juce::Rectangle<int> inked)
    {
        at = inked.getPosition();
        ink = inked.isEmpty() ? juce::Image() : image.getClippedImage (inked);
    }

    // Draws it as the whole image drawn at (x, y) would look.
    void draw (juce::Graphics& g, int x, int y) const
    {
        if (! ink.isValid())
            return;
        g.setOpacity (1.0f); // an image is drawn at the alpha of the current colour
        g.drawImageAt (ink, x + at.x, y + at.y);
    }

    juce::Image ink;
    juce::Point<int> at;
};
