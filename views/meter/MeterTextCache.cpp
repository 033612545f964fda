#include "views/meter/MeterTextCache.h"

void drawMeterText (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> r, juce::Justification j)
{
    g.drawFittedText (s, r.getSmallestIntegerContainer(), j, 1, 0.6f);
}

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
    if (! s.valid || s.text != text || s.argb != colour.getARGB() || s.box != box || s.justification != j.getFlags()
        || ! (s.font == font))
    {
        if (! s.image.isValid() || s.image.getWidth() != box.getWidth() || s.image.getHeight() != box.getHeight())
            s.image = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
        else
            s.image.clear (s.image.getBounds());

        juce::Graphics ig (s.image);
        ig.setOrigin (-box.getPosition());
        ig.setColour (colour);
        ig.setFont (font);
        drawMeterText (ig, text.toString(), cell, j);

        s.text = text;
        s.font = font;
        s.argb = colour.getARGB();
        s.box = box;
        s.justification = j.getFlags();
        s.valid = true;
    }
    g.setOpacity (1.0f); // an image is drawn at the alpha of the current colour
    g.drawImageAt (s.image, box.getX(), box.getY());
}
