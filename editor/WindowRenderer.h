#pragma once

#include <juce_graphics/juce_graphics.h>

// The software renderer the window paints through. It draws what the framework's own renderer draws,
// byte for byte, but an image placed at a whole-pixel offset under a clip of rectangles (the cards,
// cached layers and text images every view blits each frame) is copied or blended row by row, several
// pixels at a time, where the framework builds an edge table per image (a heap allocation) and
// converts pixel by pixel. Anything else (a scaled or fractional placement, a path clip, an opacity
// below one, a transparency layer, every fill) goes to the framework's code. Message thread only.
class WindowRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    WindowRenderer (const juce::Image& target, juce::Point<int> origin, const juce::RectangleList<int>& initialClip);

    void drawImage (const juce::Image&, const juce::AffineTransform&) override;

private:
    // False when the framework's path must draw it.
    bool blit (const juce::Image&, const juce::AffineTransform&);

    juce::Image target;
};
