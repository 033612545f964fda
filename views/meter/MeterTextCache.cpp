#include "views/meter/MeterTextCache.h"

#include <algorithm>
#include <cmath>

// Laid out as Graphics::drawFittedText lays it out, without its shared cache of layouts: a readout's
// new text would only look it up in vain, at the price of comparing strings and fonts, and push out
// layouts that other views draw every frame.
void layoutMeterText (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& s, juce::Rectangle<float> r,
                      juce::Justification j)
{
    glyphs.clear();
    const auto area = r.getSmallestIntegerContainer();
    if (s.isEmpty() || area.isEmpty())
        return;
    glyphs.addFittedText (font, s, (float) area.getX(), (float) area.getY(), (float) area.getWidth(), (float) area.getHeight(),
                          j, 1, 0.6f);
}

bool isDashMark (const juce::GlyphArrangement& glyphs)
{
    if (glyphs.getNumGlyphs() == 0)
        return false;
    for (const auto& pg : glyphs)
        if (pg.getCharacter() != '-')
            return false;
    return true;
}

void drawMeterGlyphs (juce::Graphics& g, const juce::GlyphArrangement& glyphs)
{
    if (! isDashMark (glyphs))
    {
        glyphs.draw (g);
        return;
    }
    // A dash's stroke is under a pixel thick at these sizes and seldom sits on a pixel row, so the
    // renderer spreads it over two rows at a fraction of the ink, and "--" reads as a faint smudge. Each
    // dash becomes a bar centred on its glyph's ink, on whole pixels, at least 2 px thick and twice as
    // long as thick (the glyph's ink is barely 3 px long: as thick, it would read as a dot).
    for (const auto& pg : glyphs)
    {
        juce::Path outline;
        pg.createPath (outline);
        const auto ink = outline.getBounds();
        if (ink.isEmpty())
            continue;
        const float thickness = std::max (2.0f, std::round (ink.getHeight()));
        const float length = std::max (std::round (ink.getWidth()), 2.0f * thickness);
        g.fillRect (juce::Rectangle<float> (std::round (ink.getCentreX() - length / 2.0f),
                                            std::round (ink.getCentreY() - thickness / 2.0f), length, thickness));
    }
}

void drawMeterText (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> r, juce::Justification j)
{
    if (! g.clipRegionIntersects (r.getSmallestIntegerContainer()))
        return;
    juce::GlyphArrangement glyphs;
    layoutMeterText (glyphs, g.getCurrentFont(), s, r, j);
    drawMeterGlyphs (g, glyphs);
}

namespace
{
// Room around a glyph's position in the image it is rendered into alone.
constexpr int scratchSize = 64, scratchOrigin = 24;
} // namespace

const MeterGlyphCache::Glyph* MeterGlyphCache::glyphFor (Group& group, const juce::PositionedGlyph& pg, juce::Point<int> origin,
                                                          int whole, int phase, int row)
{
    const auto key = (((std::uint32_t) pg.getCharacter() << 8) | (std::uint32_t) phase) + 1;
    auto slot = (key * 2654435761u) >> 22; // the top 10 bits: tableSize entries
    for (;; slot = (slot + 1) & (tableSize - 1))
    {
        const auto& entry = group.table[slot];
        if (entry.key == key)
            return &entry;
        if (entry.key == 0)
            break;
    }

    if (! scratch.isValid())
        scratch = juce::Image (juce::Image::ARGB, scratchSize, scratchSize, true, juce::SoftwareImageType());
    else
        scratch.clear (scratch.getBounds());

    // The same glyph whole pixels away, at the same phase: the renderer adds the context's origin to
    // its position as in the text's own image, so check that the phase and row come out the same.
    const auto offset = origin + juce::Point<int> (scratchOrigin - whole, scratchOrigin - row);
    const float x = pg.getLeft() + (float) offset.x, y = pg.getBaselineY() + (float) offset.y;
    if (! (x >= 0.0f && (int) (x * 256.0f) == scratchOrigin * 256 + phase && juce::roundToInt (y) == scratchOrigin))
        return nullptr;
    {
        juce::Graphics g (scratch);
        g.setOrigin (offset);
        g.setColour (juce::Colour (group.argb));
        pg.draw (g);
    }
    InkedImage inked;
    inked.set (scratch);
    Glyph glyph;
    glyph.key = key;
    if (inked.ink.isValid())
    {
        const auto box = inked.ink.getBounds() + inked.at;
        if (box.getX() <= 0 || box.getY() <= 0 || box.getRight() >= scratchSize || box.getBottom() >= scratchSize)
            return nullptr; // it may reach beyond the scratch image
        if (group.used >= tableSize / 2) // start afresh rather than fill up
        {
            std::fill (group.table.begin(), group.table.end(), Glyph {});
            group.pool.clear();
            group.used = 0;
            for (slot = (key * 2654435761u) >> 22; group.table[slot].key != 0; slot = (slot + 1) & (tableSize - 1)) {}
        }
        glyph.x = (std::int16_t) (box.getX() - scratchOrigin);
        glyph.y = (std::int16_t) (box.getY() - scratchOrigin);
        glyph.w = (std::int16_t) box.getWidth();
        glyph.h = (std::int16_t) box.getHeight();
        glyph.pixels = (std::uint32_t) group.pool.size();
        const juce::Image::BitmapData bits (scratch, juce::Image::BitmapData::readOnly);
        for (int r = box.getY(); r < box.getBottom(); ++r)
        {
            const auto* line = reinterpret_cast<const juce::PixelARGB*> (bits.getLinePointer (r));
            group.pool.insert (group.pool.end(), line + box.getX(), line + box.getRight());
        }
    }
    ++group.used;
    group.table[slot] = glyph;
    return &group.table[slot];
}

bool MeterGlyphCache::glyphFont (const juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& s,
                                 juce::Rectangle<float> cell, juce::Font& result)
{
    const int n = glyphs.getNumGlyphs();
    if (n == 0)
        return false;
    const auto area = cell.getSmallestIntegerContainer();
    const float width = (float) area.getWidth();
    const auto* first = glyphs.begin();
    if (first[n - 1].getRight() - first[0].getLeft() < width - 0.01f)
    {
        result = font; // laid out at its own width, only moved
        return true;
    }
    // The layout's own sums: the line at its natural width, then narrowed by width over that.
    juce::GlyphArrangement natural;
    natural.addLineOfText (font, s.trim(), (float) area.getX(), (float) area.getY());
    if (natural.getNumGlyphs() != n)
        return false;
    const float lineWidth = natural.getGlyph (n - 1).getRight() - natural.getGlyph (0).getLeft();
    if (! (lineWidth > width && lineWidth * 0.6f < width))
        return false;
    result = font;
    result.setHorizontalScale (font.getHorizontalScale() * (width / lineWidth));
    return true;
}

bool MeterGlyphCache::draw (juce::Image& image, juce::Point<int> origin, const juce::GlyphArrangement& glyphs,
                            const juce::Font& font, juce::Colour colour, juce::Rectangle<int>& ink)
{
    const int n = glyphs.getNumGlyphs();
    if (n == 0)
        return false;
    Group* group = nullptr;
    for (auto& gr : groups)
        if (gr->argb == colour.getARGB() && gr->font == font)
        {
            group = gr.get();
            break;
        }
    if (group == nullptr)
    {
        if (groups.size() >= 32) // fonts and inks come and go with themes and sizes: start afresh
            groups.clear();
        groups.push_back (std::make_unique<Group>());
        group = groups.back().get();
        group->font = font;
        group->argb = colour.getARGB();
        group->table.resize ((size_t) tableSize);
    }

    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readWrite);
    ink = {};
    for (const auto& pg : glyphs)
    {
        if (pg.isWhitespace())
            continue;
        // Where the renderer puts it in the image: x in 1/256 px (truncated), the baseline rounded.
        const float x = pg.getLeft() + (float) origin.x, y = pg.getBaselineY() + (float) origin.y;
        if (! (x >= 0.0f && x < 4096.0f && std::abs (y) < 4096.0f))
            return false;
        const int fixedX = (int) (x * 256.0f), whole = fixedX >> 8, phase = fixedX & 255, row = juce::roundToInt (y);
        const auto* glyph = glyphFor (*group, pg, origin, whole, phase, row);
        if (glyph == nullptr)
            return false;
        if (glyph->w == 0)
            continue;
        const juce::Rectangle<int> box (whole + glyph->x, row + glyph->y, glyph->w, glyph->h);
        // The renderer cuts a glyph to the image by rows and, on the right, at a pixel's edge, which
        // leaves the pixels inside as they are; on the left, a cut through a run of coverage would
        // change the first pixel's rounding, so the ink keeps clear of the first column.
        if (box.getX() < 1 || box.getY() < 0 || box.getRight() > bits.width || box.getBottom() > bits.height)
            return false;
        const auto* s = group->pool.data() + glyph->pixels;
        for (int r = 0; r < box.getHeight(); ++r)
        {
            auto* d = reinterpret_cast<juce::PixelARGB*> (bits.getPixelPointer (box.getX(), box.getY() + r));
            for (int c = 0; c < box.getWidth(); ++c, ++s)
            {
                // Blending over a clear pixel gives the glyph's own: only where glyphs meet is it blended.
                if (d[c].getNativeARGB() == 0)
                    d[c] = *s;
                else if (s->getNativeARGB() != 0)
                    d[c].blend (*s);
            }
        }
        ink = ink.isEmpty() ? box : ink.getUnion (box);
    }
    return true;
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

        // Put together from glyph images when that gives the renderer's picture, else rendered.
        const auto string = text.toString();
        layoutMeterText (layout, font, string, cell, j);
        juce::Rectangle<int> ink;
        if (! isDashMark (layout) && MeterGlyphCache::glyphFont (layout, font, string, cell, glyphFont)
            && glyphCache.draw (image, -box.getPosition(), layout, glyphFont, colour, ink))
        {
            found->ink.set (image, ink);
            ++composedCount;
        }
        else
        {
            image.clear (image.getBounds());
            {
                juce::Graphics ig (image);
                ig.setOrigin (-box.getPosition());
                ig.setColour (colour);
                ig.setFont (font);
                drawMeterGlyphs (ig, layout);
            }
            found->ink.set (image);
        }
        found->text = text;
        found->valid = true;
        ++renderCount;
    }
    found->lastUse = ++useClock;

    found->ink.draw (g, box.getX(), box.getY());
}
