#pragma once

#include <cstdint>

#include <juce_graphics/juce_graphics.h>

#include "views/meter/MeterReadouts.h"
#include "views/style/ClippedBlit.h"

// A meter text squeezed horizontally to its cell rather than cut with an ellipsis: this platform's
// fonts run wider than the ones the layout was drawn for, and a readout must stay readable whole.
void drawMeterText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> cell, juce::Justification j);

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

    // Texts rendered (not blitted from a remembered image) since the cache was made.
    long long renders() const noexcept { return renderCount; }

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
    long long renderCount = 0;
};
