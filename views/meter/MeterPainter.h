#pragma once

#include "views/style/CurrentTheme.h"

#include <juce_graphics/juce_graphics.h>

#include "views/meter/MeterLayout.h"
#include "views/meter/MeterTextCache.h"
#include "views/style/ClippedBlit.h"

class MeterComponent;

// The lit part of a loudness row's bar at v LUFS (empty when nothing is lit) and its colour, against
// target t (no target when t >= 0); coloured is false while the meter's colours are static.
struct LoudnessRowFill
{
    juce::Rectangle<float> lit;
    juce::Colour colour;
};
LoudnessRowFill loudnessRowFill (juce::Rectangle<float> bar, float v, float t, bool coloured);

// Draws a MeterComponent's display state. What does not change from frame to frame (card, badge,
// scale, titles, bar and row tracks, labels, dial face) is rendered once into an image per size,
// colours, K scale, focus band and bar layout, and blitted; each frame then draws the levels,
// markers, lamps, readouts and needles over it. Message thread only.
class MeterPainter
{
public:
    MeterPainter();

    void paint (juce::Graphics& g, const MeterComponent& meter);

private:
    struct StaticKey
    {
        int width = -1, height = -1;
        float scale = 0.0f, kOffset = 0.0f;
        int focusBand = -1, numChannels = 0;
        juce::String monoName;
        CurrentTheme::Snapshot theme;

        bool operator== (const StaticKey& o) const noexcept;
    };

    struct MainBar
    {
        juce::Rectangle<float> bounds;
        juce::ColourGradient fill, gloss;
    };

    static StaticKey keyFor (const MeterComponent& meter, float scale);
    void renderStaticLayer (const MeterComponent& meter, const StaticKey& key);
    void splitOpaqueBody (float scale);
    void blitStaticLayer (juce::Graphics& g, float scale, const juce::Rectangle<int>* parts, int numParts) const;

    // Static layer.
    void drawFocusBadge (juce::Graphics& g, int focusBand, float width, float height) const;
    void drawScale (juce::Graphics& g, float kOffset) const;
    void drawRowTitles (juce::Graphics& g) const;
    void drawBarTrack (juce::Graphics& g, juce::Rectangle<float> bar) const;
    void drawChannelLabel (juce::Graphics& g, juce::Rectangle<float> bar, const juce::String& text, bool primary) const;
    void drawLoudnessFrame (juce::Graphics& g) const;
    void drawVuFace (juce::Graphics& g) const;

    // Per frame.
    void drawBar (juce::Graphics& g, juce::Rectangle<float> bar, float level, float marker, juce::Colour colour,
                  bool secondary, const MeterComponent& meter, const MainBar* main) const;
    void drawUnlitClipLamp (juce::Graphics& g, juce::Rectangle<float> bar) const; // static layer
    void drawLitClipLamp (juce::Graphics& g, float clipLevel, juce::Rectangle<float> bar) const;
    void readout (juce::Graphics& g, const juce::Font& font, const MeterReadout& r, juce::Rectangle<float> cell,
                  juce::Justification j) const;
    void drawChannelValues (juce::Graphics& g, const MeterComponent& meter, int channel, juce::Rectangle<float> bar) const;
    void drawMidSideValues (juce::Graphics& g, juce::Rectangle<float> bar, float peak, float rms, float kOffset) const;
    void drawLoudnessValues (juce::Graphics& g, const MeterComponent& meter) const;
    void drawLoudnessRow (juce::Graphics& g, float v, juce::Rectangle<float> row, float target, bool showTarget,
                          bool coloured) const;
    void drawVuNeedles (juce::Graphics& g, const MeterComponent& meter) const;

    // Loudness panel rows: M, S, I, then the three readout rows split in halves.
    juce::Rectangle<float> loudnessRow (int index) const noexcept;
    juce::Rectangle<float> readoutCell (int row, bool right) const noexcept;
    // The dial's drawing area inside its section.
    juce::Rectangle<float> vuArea() const noexcept;

    MeterLayout layout;
    StaticKey cachedKey;
    // The card's body is opaque: it is blitted from an RGB copy (a plain row copy onto an opaque
    // window); only the four rounded corners blend from the ARGB original.
    juce::Image staticLayer, opaqueBody;
    juce::RectangleList<int> bodyRegion;
    juce::Rectangle<int> corners[4];
    MainBar mainBars[2];
    juce::Path vuArc;
    juce::Point<float> vuPivot;
    float vuRadius = 0.0f;

    juce::Font mono10, mono13, mono15, targetFont;
    // Per-frame texts as cached images; the target's number and its measured width.
    mutable MeterTextCache textCache;
    mutable MeterText targetText;
    mutable float targetTextWidth = 0.0f;
};
