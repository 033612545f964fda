#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "views/meter/MeterReadouts.h"
#include "views/style/ClippedBlit.h"

// A meter text squeezed horizontally to its cell rather than cut with an ellipsis: this platform's
// fonts run wider than the ones the layout was drawn for, and a readout must stay readable whole.
void drawMeterText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> cell, juce::Justification j);

// The glyph arrangement drawMeterText draws for s in r with font (empty when it draws nothing).
void layoutMeterText (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& s, juce::Rectangle<float> r,
                      juce::Justification j);

// Draws laid-out meter text in the context's colour as the renderer draws its glyphs; a text of dashes
// alone ("--", "-": a readout's mark for "no value") as crisp bars over the dashes' ink instead.
void drawMeterGlyphs (juce::Graphics& g, const juce::GlyphArrangement& glyphs);
// Whether the glyphs are dashes alone.
bool isDashMark (const juce::GlyphArrangement& glyphs);

// Texts put together from images of their glyphs, each rendered once per font, colour, character and
// 1/256-px horizontal phase: the renderer draws a glyph as its outline's coverage moved by whole pixels
// for a given phase, and blends glyph after glyph, so copying and blending the same pixels gives the
// picture it would draw, without its per-glyph edge tables and allocations. Message thread.
class MeterGlyphCache
{
public:
    // Draws glyphs (laid out for font with no squeezing, in coordinates whose origin lies at origin in
    // image) into a clear ARGB image as the renderer would, and returns the box the ink covers there;
    // returns false, with image left dirty, where that cannot be done exactly (a squeezed or clipped
    // text, a glyph too large), and the text must be rendered.
    bool draw (juce::Image& image, juce::Point<int> origin, const juce::GlyphArrangement& glyphs, const juce::Font& font,
               juce::Colour colour, juce::Rectangle<int>& ink);

    // The font the glyphs of layoutMeterText (glyphs, font, s, cell, ...) carry: font itself, or font
    // narrowed as the layout squeezed a text too wide for its cell. False where the layout did more
    // than that (a text squeezed below its smallest scale).
    static bool glyphFont (const juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& s,
                           juce::Rectangle<float> cell, juce::Font& result);

private:
    // A glyph's inked pixels, kept in its group's pool.
    struct Glyph
    {
        std::uint32_t key = 0;               // character x 256 + phase, plus 1; 0 marks a free entry
        std::int16_t x = 0, y = 0, w = 0, h = 0; // the ink's box from the glyph's whole-pixel position and baseline row
        std::uint32_t pixels = 0;            // where its w x h pixels start in the pool
    };
    struct Group
    {
        juce::Font font;
        juce::uint32 argb = 0;
        std::vector<Glyph> table; // open addressing by key
        std::vector<juce::PixelARGB> pool;
        int used = 0;
    };
    static constexpr int tableSize = 1024; // a power of two; a group starts afresh when half full

    // Null where the glyph cannot be rendered alone exactly as in the text.
    const Glyph* glyphFor (Group& group, const juce::PositionedGlyph& pg, juce::Point<int> origin, int whole, int phase, int row);

    std::vector<std::unique_ptr<Group>> groups;
    juce::Image scratch;
};

// The meter's per-frame texts, each kept as a small image of its cell. A slot (one readout) remembers
// the last few texts it showed, so a value moving back and forth between a few readings (as levels do)
// is drawn from an image instead of rendered again; a change of colour, font or cell renders anew.
// The software renderer allocates for every glyph it draws; a blit allocates nothing. Message thread only.
class MeterTextCache
{
public:
    // Starts a paint: texts take their slots in drawing order. Off the 1:1 scale they are drawn
    // directly, so they stay sharp.
    void beginPaint (float physicalScale) noexcept;

    // The texts that follow take slots from first on: a part of the picture left out of a paint keeps
    // its slots, so the texts after it still find theirs.
    void beginSection (int first) noexcept { next = first; }

    void draw (juce::Graphics& g, const juce::Font& font, const MeterText& text, juce::Colour colour,
               juce::Rectangle<float> cell, juce::Justification j);

    // Texts rendered (not blitted from a remembered image) since the cache was made, and of those the
    // ones put together from glyph images.
    long long renders() const noexcept { return renderCount; }
    long long composedRenders() const noexcept { return composedCount; }

private:
    static constexpr int textsPerSlot = 16;

    struct Text
    {
        juce::Image image;
        InkedImage ink;
        MeterText text;
        std::uint64_t lastUse = 0;
        bool valid = false;
    };

    struct Slot
    {
        juce::Font font;
        juce::uint32 argb = 0;
        juce::Rectangle<float> cell;
        int justification = 0;
        bool configured = false;
        Text texts[textsPerSlot];
    };

    static constexpr int numSlots = 24;
    Slot slots[numSlots];
    int next = 0;
    bool direct = false;
    std::uint64_t useClock = 0;
    long long renderCount = 0, composedCount = 0;
    MeterGlyphCache glyphCache;
    juce::GlyphArrangement layout;
    juce::Font glyphFont;
};
