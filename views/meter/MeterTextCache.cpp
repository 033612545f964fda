#include "views/meter/MeterTextCache.h"

#include <algorithm>

// Laid out as Graphics::drawFittedText lays it out, without its shared cache of layouts: a readout's
// new text would only look it up in vain, at the price of comparing strings and fonts, and push out
// layouts that other views draw every frame.
void drawMeterText (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> r, juce::Justification j)
{
    const auto area = r.getSmallestIntegerContainer();
    if (s.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area))
        return;
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (g.getCurrentFont(), s, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                          (float) area.getHeight(), j, 1, 0.6f);
    glyphs.draw (g);
}

namespace
{
// The smallest rectangle holding every pixel of image that is not fully transparent.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    int x0 = bits.width, y0 = bits.height, x1 = -1, y1 = -1;
    for (int y = 0; y < bits.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (bits.getLinePointer (y));
        for (int x = 0; x < bits.width; ++x)
        {
            if (row[x].getAlpha() != 0)
            {
                x0 = std::min (x0, x);
                x1 = std::max (x1, x);
                y0 = std::min (y0, y);
                y1 = y;
            }
        }
    }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1 + 1, y1 + 1);
}
} // namespace

void MeterTextCache::beginPaint (float physicalScale) noexcept
{
    next = 0;
    direct = physicalScale != 1.0f;
}

void MeterTextCache::draw (juce::Graphics& g, const juce::Font& font, const MeterText& text, juce::Colour colour,
                           juce::Rectangle<float> cell, juce::Justification j)
{
    const auto box = cell.getSmallestIntegerContainer();
    if (direct || next >= numSlots || box.isEmpty())
    {
        g.setColour (colour);
        g.setFont (font);
        drawMeterText (g, text.toString(), cell, j);
        return;
    }

    auto& s = slots[next++];
    // A text outside the repainted parts keeps its slot as it is: a changed one is drawn when it shows.
    if (! g.clipRegionIntersects (box))
        return;
    if (! s.configured || s.argb != colour.getARGB() || s.cell != cell || s.justification != j.getFlags() || ! (s.font == font))
    {
        s.font = font;
        s.argb = colour.getARGB();
        s.cell = cell;
        s.justification = j.getFlags();
        s.configured = true;
        for (auto& t : s.texts)
            t.valid = false;
    }

    Text* found = nullptr;
    Text* oldest = &s.texts[0];
    for (auto& t : s.texts)
    {
        if (t.valid && t.text == text)
        {
            found = &t;
            break;
        }
        if (! t.valid || (oldest->valid && t.lastUse < oldest->lastUse))
            oldest = &t;
    }

    if (found == nullptr)
    {
        found = oldest;
        auto& image = found->image;
        if (! image.isValid() || image.getWidth() != box.getWidth() || image.getHeight() != box.getHeight())
            image = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
        else
            image.clear (image.getBounds());

        juce::Graphics ig (image);
        ig.setOrigin (-box.getPosition());
        ig.setColour (colour);
        ig.setFont (font);
        drawMeterText (ig, text.toString(), cell, j);
        const auto ink = inkBounds (image);
        found->inkAt = ink.getPosition();
        found->ink = ink.isEmpty() ? juce::Image() : image.getClippedImage (ink);
        found->text = text;
        found->valid = true;
        ++renderCount;
    }
    found->lastUse = ++useClock;

    // Only the inked pixels: blending a transparent one changes nothing, and costs as much as any.
    if (found->ink.isValid())
    {
        g.setOpacity (1.0f); // an image is drawn at the alpha of the current colour
        g.drawImageAt (found->ink, box.getX() + found->inkAt.x, box.getY() + found->inkAt.y);
    }
}
