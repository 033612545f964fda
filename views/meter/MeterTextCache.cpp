#include "views/meter/MeterTextCache.h"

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

        {
            juce::Graphics ig (image);
            ig.setOrigin (-box.getPosition());
            ig.setColour (colour);
            ig.setFont (font);
            drawMeterText (ig, text.toString(), cell, j);
        }
        found->ink.set (image);
        found->text = text;
        found->valid = true;
        ++renderCount;
    }
    found->lastUse = ++useClock;

    found->ink.draw (g, box.getX(), box.getY());
}
