/*
 * Wraps a software renderer of the target image and passes every drawing, clip, state and font
 * call on to it unchanged, so the pixels come out as the plain renderer would draw them. The four
 * public counters each grow by one per call of their kind, just before that call is passed on. A
 * benchmark can paint through an instance and then read the counts. Nothing in the class ever
 * resets them.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The software renderer with a count of the calls that cost per call: image blits (each builds an
// edge table of the image's area within the clip), path and shape fills, and glyphs.
class CountingContext : public juce::LowLevelGraphicsContext
{
public:
    // All drawing lands in target through the inner renderer.
    explicit CountingContext (const juce::Image& target) : inner (target) {}

    // These start at zero and only rise, so read or zero them between frames to get per-frame
    // counts.
    long long images = 0, paths = 0, rects = 0, glyphs = 0;

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> p) override { inner.setOrigin (p); }
    void addTransform (const juce::AffineTransform& t) override { inner.addTransform (t); }
    float getPhysicalPixelScaleFactor() override { return inner.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return inner.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return inner.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { inner.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { inner.clipToPath (p, t); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override { inner.clipToImageAlpha (i, t); }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return inner.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return inner.getClipBounds(); }
    bool isClipEmpty() const override { return inner.isClipEmpty(); }
    void saveState() override { inner.saveState(); }
    void restoreState() override { inner.restoreState(); }
    void beginTransparencyLayer (float o) override { inner.beginTransparencyLayer (o); }
    void endTransparencyLayer() override { inner.endTransparencyLayer(); }
    void setFill (const juce::FillType& f) override { inner.setFill (f); }
    void setOpacity (float o) override { inner.setOpacity (o); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { inner.setInterpolationQuality (q); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { ++rects; inner.fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { ++rects; inner.fillRect (r); }
    // Adds one per call, however many rectangles the list holds.
    void fillRectList (const juce::RectangleList<float>& r) override { ++rects; inner.fillRectList (r); }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { ++paths; inner.fillPath (p, t); }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { ++images; inner.drawImage (i, t); }
    // Lines count as paths, not as rectangles.
    void drawLine (const juce::Line<float>& l) override { ++paths; inner.drawLine (l); }
    void setFont (const juce::Font& f) override { inner.setFont (f); }
    const juce::Font& getFont() override { return inner.getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override { ++glyphs; inner.drawGlyph (glyph, t); }
    // A whole text layout passes through uncounted; only glyphs drawn one at a time add to glyphs.
    bool drawTextLayout (const juce::AttributedString& s, const juce::Rectangle<float>& r) override { return inner.drawTextLayout (s, r); }

private:
    // Every override delegates here, so clipping, origin and saved states are kept by this
    // renderer alone.
    juce::LowLevelGraphicsSoftwareRenderer inner;
};
