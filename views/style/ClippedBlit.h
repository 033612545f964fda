#pragma once

#include <algorithm>
#include <vector>

#include <juce_graphics/juce_graphics.h>

// An image kept as bands of rows, each drawn only where the clip reaches it. The renderer clips a
// blit by cutting everything outside the clip out of the blitted image's whole area, so through a
// clip of a few small rectangles (a view repainting some of its parts) a tall image costs its full
// height; a band costs its own rows. The bands share the image's pixels.
class ImageBands
{
public:
    void set (const juce::Image& image, int bandRows = 16)
    {
        bands.clear();
        if (! image.isValid())
            return;
        for (int top = 0; top < image.getHeight(); top += bandRows)
            bands.push_back ({ top, image.getClippedImage ({ 0, top, image.getWidth(), std::min (bandRows, image.getHeight() - top) }) });
    }

    void draw (juce::Graphics& g, int x, int y) const
    {
        for (const auto& b : bands)
            if (g.clipRegionIntersects ({ x, y + b.top, b.image.getWidth(), b.image.getHeight() }))
                g.drawImageAt (b.image, x, y + b.top);
    }

    bool isEmpty() const noexcept { return bands.empty(); }

private:
    struct Band
    {
        int top;
        juce::Image image;
    };
    std::vector<Band> bands;
};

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
