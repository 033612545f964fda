/*
 * Paints the level meter in two layers: a static card holding the panel, scale, bar tracks,
 * labels, loudness frame and VU face, and the live bars, lamps, readouts and needles drawn over it
 * on each paint. paint() compares a StaticKey built from size, pixel scale, K offset, focus band,
 * channel layout and theme, and re-renders the card only when it differs; that render also
 * recomputes the layout every other draw method reads. At a pixel scale of 1 the card is split
 * into an opaque body and four corner squares so repainted parts can be blitted directly. Readout
 * text goes through textCache, opened once per paint and given section starts before the mid/side
 * and loudness texts.
 */
#include "views/meter/MeterPainter.h"

#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"
#include "views/style/Legibility.h"
#include "views/meter/LoudnessTargets.h"
#include "views/meter/MeterComponent.h"
#include "views/meter/MeterReadouts.h"
#include "views/meter/MeterTextCache.h"
#include "views/style/ClippedBlit.h"
#include "views/style/PanelPainter.h"
#include "views/style/ViewFonts.h"

namespace
{
// Added to the top of loudness row 3 to place the separator ruled above the TP/LRA readout grid.
constexpr float separatorGapAbove = 4.0f;
// Width kept free at the right of the loudness header; the title and the standard's name only use
// what is left.
constexpr float targetBoxReserve = 112.0f;

// A 1-px line in the pixel row nearest to y.
void rowLine (juce::Graphics& g, float y, float x, float w)
{
    // Rounding snaps the line onto a single pixel row instead of blending it over two when y falls
    // between rows; e.g. y = 10.4 fills row 10.
    g.fillRect (juce::Rectangle<float> (x, (float) juce::roundToInt (y), w, 1.0f));
}

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> r, juce::Justification j)
{
    drawMeterText (g, s, r, j);
}
} // namespace

// Any differing field makes paint() re-render the card; the theme snapshot takes part, so a theme
// change rebuilds it too.
bool MeterPainter::StaticKey::operator== (const StaticKey& o) const noexcept
{
    return width == o.width && height == o.height && scale == o.scale && kOffset == o.kOffset
           && focusBand == o.focusBand && numChannels == o.numChannels && monoName == o.monoName
           && theme == o.theme;
}

MeterPainter::MeterPainter()
    : mono10 (viewMonoFont (10.0f)), mono13 (viewMonoFont (13.0f)), mono15 (viewMonoFont (15.0f)), targetFont (viewFont (10.5f))
{
}

MeterPainter::StaticKey MeterPainter::keyFor (const MeterComponent& m, float scale)
{
    StaticKey k;
    k.width = m.getWidth();
    k.height = m.getHeight();
    k.scale = scale;
    k.kOffset = m.kOffset;
    k.focusBand = m.focusBand;
    k.numChannels = m.numChannels;
    // Only a mono meter draws a channel name into the card (stereo labels are fixed strings), so
    // only then does the name join the key.
    if (m.numChannels == 1)
        k.monoName = m.channelNames[0];
    k.theme = CurrentTheme::snapshot();
    return k;
}

void MeterPainter::paint (juce::Graphics& g, const MeterComponent& m)
{
    // Rendering the card at the physical scale keeps it sharp on dense displays; e.g. 2.0 gives an
    // image twice the component's width and height.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto key = keyFor (m, scale);
    // Must run before anything below, since renderStaticLayer also recomputes layout, which the
    // region and bar geometry read.
    if (! (key == cachedKey))
        renderStaticLayer (m, key);

    int numParts = 0;
    const auto* parts = m.pendingParts (numParts);
    blitStaticLayer (g, scale, parts, numParts);
    textCache.beginPaint (scale);

    // A repaint of some parts of the meter draws only those (see meterRegions).
    const auto clip = g.getClipBounds();
    const auto regions = meterRegions (layout, (float) key.width);
    // Lit lamps are drawn in the same block as the bars, so a clip touching either region redraws
    // both.
    const bool barsShown = clip.intersects (regions.bars) || clip.intersects (regions.lamps);
    const bool readoutsShown = clip.intersects (regions.readouts);
    // Follows the readout counts drawn before each section: two channels of three readouts, then
    // two mid/side bars of two readouts (6 + 4 = 10).
    constexpr int firstMidSideText = 6, firstLoudnessText = 10;

    if (m.numChannels == 2)
    {
        const auto bars = stereoBarRects (layout);
        if (barsShown)
        {
            // While a channel's lamp still glows (clipLevel above 0) its peak marker takes the
            // warning colour.
            const auto barColour = [&] (int ch) { return m.clipLevel[ch] > 0.0f ? CurrentTheme::warning : CurrentTheme::text; };
            drawBar (g, bars.left, m.rmsDb[0], m.fallingPeakDb[0], barColour (0), false, m, &mainBars[0]);
            // Secondary bars pass no MainBar, so they get a translucent flat fill and no gloss.
            drawBar (g, bars.mean, m.meanRmsDb, m.meanRmsHoldDb, CurrentTheme::accent, true, m, nullptr);
            drawBar (g, bars.right, m.rmsDb[1], m.fallingPeakDb[1], barColour (1), false, m, &mainBars[1]);
            drawBar (g, bars.mid, m.midRmsDb, m.midPeakDb, CurrentTheme::accent2, true, m, nullptr);
            drawBar (g, bars.side, m.sideRmsDb, m.sidePeakDb, CurrentTheme::accent2, true, m, nullptr);
            drawLitClipLamp (g, m.clipLevel[0], bars.left);
            drawLitClipLamp (g, m.clipLevel[1], bars.right);
        }
        if (readoutsShown)
        {
            drawChannelValues (g, m, 0, bars.left);
            drawChannelValues (g, m, 1, bars.right);
            textCache.beginSection (firstMidSideText);
            drawMidSideValues (g, bars.mid, m.midPeakDb, m.midRmsDb, m.kOffset);
            drawMidSideValues (g, bars.side, m.sidePeakDb, m.sideRmsDb, m.kOffset);
        }
    }
    else
    {
        const auto bar = monoBarRect (layout);
        if (barsShown)
        {
            drawBar (g, bar, m.rmsDb[0], m.fallingPeakDb[0],
                     m.clipLevel[0] > 0.0f ? CurrentTheme::warning : CurrentTheme::text, false, m, &mainBars[0]);
            drawLitClipLamp (g, m.clipLevel[0], bar);
        }
        if (readoutsShown)
            drawChannelValues (g, m, 0, bar);
    }

    // Begun outside the channel branches, so the loudness texts start at the same section whether
    // the meter is mono or stereo and whether the channel readouts were drawn.
    textCache.beginSection (firstLoudnessText);
    // hasLoudness is false when the layout leaves the loudness panel out; the clip test skips it
    // when no repainted part touches it.
    if (layout.hasLoudness && clip.intersects (regions.loudness))
        drawLoudnessValues (g, m);

    if (layout.hasVu && clip.intersects (regions.needles))
        drawVuNeedles (g, m);
}

// The card goes under the repainted parts one by one, each blit exactly its rectangle (which lies
// within the clip, so the renderer has nothing to cut away); bands cover whatever else the clip holds.
void MeterPainter::blitStaticLayer (juce::Graphics& g, float scale, const juce::Rectangle<int>* parts, int numParts) const
{
    // Invalid when the card had zero size; nothing of the card is drawn then.
    if (! staticLayer.isValid())
        return;

    // With no opaque split (any scale other than 1, or a card too small), the whole ARGB card is
    // drawn shrunk by 1/scale, since it was rendered scale times larger.
    if (scale != 1.0f || ! opaqueBody.isValid())
    {
        g.drawImageTransformed (staticLayer, juce::AffineTransform::scale (1.0f / scale));
        return;
    }

    {
        // The saved state restores the clip after the body is drawn, so the corner draws below see
        // the full clip again.
        juce::Graphics::ScopedSaveState state (g);
        // Limits the body draws to the cross that leaves out the four corners, whose transparent
        // pixels need the blended ARGB card.
        g.reduceClipRegion (bodyRegion);
        if (parts != nullptr)
        {
            for (int i = 0; i < numParts; ++i)
            {
                // Parts are cut to the body image so getClippedImage never asks for pixels outside
                // it.
                const auto r = parts[i].getIntersection (opaqueBody.getBounds());
                if (! r.isEmpty() && g.clipRegionIntersects (r))
                    g.drawImageAt (opaqueBody.getClippedImage (r), r.getX(), r.getY());
            }
            // Once blitted, the parts leave the clip so the band draw below does not paint them a
            // second time.
            for (int i = 0; i < numParts; ++i)
                g.excludeClipRegion (parts[i]);
        }
        // Whatever the clip still holds after the parts were removed is covered from bodyBands.
        if (! g.isClipEmpty())
            bodyBands.draw (g, 0, 0);
    }
    // Corners come from the ARGB card so the panel's rounded edge blends over what lies behind it.
    for (const auto& c : corners)
        drawWithin (g, c, [&] { g.drawImageAt (staticLayer, 0, 0); });
}

//==============================================================================================
void MeterPainter::renderStaticLayer (const MeterComponent& m, const StaticKey& key)
{
    // Stored first so the next paint with the same key skips this render, even when the size turns
    // out empty below.
    cachedKey = key;
    const float W = (float) key.width, H = (float) key.height;
    // The layout is recomputed here only, so it changes only when the key changes.
    layout = MeterLayout::compute (W, H);

    // Main-bar gradients stay fixed to the bar: a low level shows only the bottom colours.
    const auto buildMainBar = [] (MainBar& b, juce::Rectangle<float> r)
    {
        b.bounds = r;
        // The gradient runs bottom to top over the whole bar, with extra stops at 25, 55 and 80
        // percent of the ramp.
        b.fill = juce::ColourGradient (classicRampColour (0.0f, 1.0f), r.getX(), r.getBottom(),
                                       classicRampColour (1.0f, 1.0f), r.getX(), r.getY(), false);
        for (float p : { 0.25f, 0.55f, 0.8f })
            b.fill.addColour (p, classicRampColour (p, 1.0f));
        // The gloss covers the left 42 percent of the bar; e.g. a 20-px bar gets an 8.4-px sheen.
        const float gw = std::max (0.42f * r.getWidth(), 0.0f);
        // Fades horizontally from white at alpha 66 to fully transparent across that width.
        b.gloss = juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 66), r.getX(), 0.0f,
                                        juce::Colours::white.withAlpha ((juce::uint8) 0), r.getX() + gw, 0.0f, false);
    };

    const auto stereo = stereoBarRects (layout);
    const auto mono = monoBarRect (layout);
    if (key.numChannels == 2)
    {
        buildMainBar (mainBars[0], stereo.left);
        buildMainBar (mainBars[1], stereo.right);
    }
    else
    {
        // A mono meter uses only mainBars[0]; mainBars[1] keeps whatever it held before.
        buildMainBar (mainBars[0], mono);
    }

    // Physical size is rounded; e.g. W = 150.5 at scale 1.5 gives 225.75, so 226 px.
    const int pw = juce::roundToInt (W * key.scale), ph = juce::roundToInt (H * key.scale);
    // A zero-size card leaves both images invalid; the bar gradients above are still set for
    // drawBar.
    if (pw <= 0 || ph <= 0)
    {
        staticLayer = {};
        opaqueBody = {};
        return;
    }
    // An image of the same size is reused and cleared to transparent rather than reallocated.
    if (staticLayer.getWidth() != pw || staticLayer.getHeight() != ph)
        staticLayer = juce::Image (juce::Image::ARGB, pw, ph, true);
    else
        staticLayer.clear (staticLayer.getBounds());

    // Pivot, radius and arc are kept in members so drawVuNeedles and drawVuFace reuse them between
    // renders.
    const auto dial = vuDial (layout);
    vuPivot = dial.pivot;
    vuRadius = dial.radius;
    vuArc.clear();
    // The arc spans the dial from -20 to +3 on the VU scale.
    vuArc.addCentredArc (vuPivot.x, vuPivot.y, vuRadius, vuRadius, 0.0f, vuAngle (-20.0f), vuAngle (3.0f), true);

    {
        juce::Graphics g (staticLayer);
        // Everything below draws in logical coordinates; the transform maps them onto the physical
        // image.
        g.addTransform (juce::AffineTransform::scale (key.scale));
        drawPanel (g, { 0.0f, 0.0f, W, H }, "Levels");
        drawFocusBadge (g, key.focusBand, W, H);
        drawScale (g, key.kOffset);
        drawRowTitles (g);

        if (key.numChannels == 2)
        {
            for (auto r : { stereo.left, stereo.mean, stereo.right, stereo.mid, stereo.side })
                drawBarTrack (g, r);
            drawUnlitClipLamp (g, stereo.left);
            drawUnlitClipLamp (g, stereo.right);
            drawChannelLabel (g, stereo.left, "L", true);
            drawChannelLabel (g, stereo.right, "R", true);
            drawChannelLabel (g, stereo.mean, "RMS", false);
            drawChannelLabel (g, stereo.mid, "M", false);
            drawChannelLabel (g, stereo.side, "S", false);
        }
        else
        {
            drawBarTrack (g, mono);
            drawUnlitClipLamp (g, mono);
            drawChannelLabel (g, mono, m.channelNames[0], true);
        }

        if (layout.hasLoudness)
            drawLoudnessFrame (g);
        if (layout.hasVu)
            drawVuFace (g);
    }

    // Split after all drawing so the opaque copy holds the finished card.
    splitOpaqueBody (key.scale);
}

void MeterPainter::splitOpaqueBody (float scale)
{
    const int pw = staticLayer.getWidth(), ph = staticLayer.getHeight();
    const int c = (int) std::ceil (8.0f * scale); // the card's corner radius in image pixels
    opaqueBody = {};
    bodyBands.set ({});
    bodyRegion.clear();
    // Split only at scale 1 and when the card exceeds two corners each way; e.g. c = 8 needs both
    // sides above 16 px. Otherwise opaqueBody stays invalid and blitStaticLayer draws the whole
    // card.
    if (scale != 1.0f || pw <= 2 * c || ph <= 2 * c)
        return;

    // Dropping the alpha channel lets body parts be blitted as opaque pixels.
    opaqueBody = staticLayer.convertedToFormat (juce::Image::RGB);
    bodyBands.set (opaqueBody);
    // A full-width middle band plus top and bottom strips between the corners; e.g. 200 x 300 with
    // c = 8 gives {0,8,200,284}, {8,0,184,8} and {8,292,184,8}.
    bodyRegion.add ({ 0, c, pw, ph - 2 * c });
    bodyRegion.add ({ c, 0, pw - 2 * c, c });
    bodyRegion.add ({ c, ph - c, pw - 2 * c, c });
    // The four c-by-c squares left out of bodyRegion, drawn from the ARGB card.
    corners[0] = { 0, 0, c, c };
    corners[1] = { pw - c, 0, c, c };
    corners[2] = { 0, ph - c, c, c };
    corners[3] = { pw - c, ph - c, c, c };
}

juce::Rectangle<float> MeterPainter::vuArea() const noexcept { return vuDial (layout).area; }

void MeterPainter::drawFocusBadge (juce::Graphics& g, int focusBand, float W, float H) const
{
    static const char* const names[] = { "", "LOW", "MID", "HIGH" };
    // Band 0 and anything outside 1..3 draw no badge, so names[0] is never shown.
    if (focusBand <= 0 || focusBand > 3)
        return;
    g.setColour (CurrentTheme::accent);
    g.setFont (viewFont (10.5f, true));
    // For W of at least 24 this is W - 76, kept at 0 or more; e.g. W = 200 gives 124.
    const float w = std::max (std::max (W - 24.0f, 0.0f) + 12.0f - 64.0f, 0.0f);
    // Height is the card minus 16, capped at 16 and kept at 0 or more.
    text (g, names[focusBand], { 64.0f, 8.0f, w, std::min (std::max (H - 16.0f, 0.0f), 16.0f) },
          juce::Justification::topLeft);
}

void MeterPainter::drawScale (juce::Graphics& g, float kOffset) const
{
    const auto& sc = layout.scaleColumn;
    const auto scale = meterScale (layout, kOffset);
    g.setFont (viewFont (12.0f));
    for (int i = 0; i < MeterScale::numTicks; ++i)
    {
        // A zero-width middle column leaves out the tick lines but keeps the labels.
        if (layout.midW > 0.0f)
        {
            g.setColour (CurrentTheme::raised);
            rowLine (g, scale.y[i], layout.midX, layout.midW);
        }
        if (! scale.labelled[i])
            continue;
        g.setColour (CurrentTheme::dim);
        // Labels show the tick plus the K offset, cast to int; e.g. a tick at -20 under the K-20
        // offset of 20 reads 0.
        text (g, juce::String ((int) (MeterScale::ticks[i] + kOffset)), { sc.getX(), scale.y[i] - 8.0f, sc.getWidth(), 16.0f },
              juce::Justification::centredLeft);
    }

    // Only the K-scales (offset above 0) draw the 0K line and label.
    if (kOffset > 0.0f)
    {
        g.setColour (CurrentTheme::accent.withAlpha ((juce::uint8) 178));
        if (layout.midW > 0.0f)
            rowLine (g, scale.yK, layout.midX, layout.midW);
        g.setColour (CurrentTheme::accent);
        g.setFont (viewFont (10.0f, true));
        text (g, "0K", scale.kLabel, juce::Justification::centredLeft);
    }
}

void MeterPainter::drawRowTitles (juce::Graphics& g) const
{
    const float x = layout.labelColumn.getX(), w = layout.labelColumn.getWidth();
    g.setColour (CurrentTheme::dim);
    g.setFont (viewFont (12.5f, true));
    const auto title = [&] (const char* s, juce::Rectangle<float> row)
    {
        if (row.getHeight() > 0.0f) // a row left out of a short meter
            text (g, s, { x, row.getY(), w, row.getHeight() }, juce::Justification::centredLeft);
    };
    title ("PK", layout.peakRow);
    title ("RMS", layout.rmsRow);
    title ("DYN", layout.dynRow);
}

void MeterPainter::drawBarTrack (juce::Graphics& g, juce::Rectangle<float> bar) const
{
    g.setColour (CurrentTheme::background.brighter (0.04f));
    g.fillRoundedRectangle (bar, 2.0f);
}

void MeterPainter::drawChannelLabel (juce::Graphics& g, juce::Rectangle<float> bar, const juce::String& s, bool primary) const
{
    g.setColour (primary ? CurrentTheme::text : CurrentTheme::dim);
    g.setFont (primary ? viewFont (13.0f, true) : viewFont (9.5f, true));
    // At least 30 px wide so text like "RMS" is not cut over a narrow bar; the box stays centred
    // on the bar.
    const float lw = std::max (bar.getWidth(), 30.0f);
    text (g, s, { bar.getCentreX() - lw / 2.0f, layout.labelRow.getY(), lw, layout.labelRow.getHeight() },
          juce::Justification::centred);
}

juce::Rectangle<float> MeterPainter::loudnessRow (int i) const noexcept
{
    return loudnessRowRect (layout, i);
}

juce::Rectangle<float> MeterPainter::readoutCell (int row, bool right) const noexcept
{
    return loudnessReadoutCell (layout, row, right);
}

void MeterPainter::drawLoudnessFrame (juce::Graphics& g) const
{
    const auto& p = layout.loudnessPanel;
    g.setColour (CurrentTheme::track);
    rowLine (g, p.getY(), p.getX(), p.getWidth());

    const juce::Rectangle<float> header (p.getX(), p.getY(), std::max (p.getWidth() - targetBoxReserve, 0.0f),
                                         MeterLayout::loudnessHeaderHeight);
    g.setColour (CurrentTheme::dim);
    g.setFont (viewFont (12.5f, true));
    text (g, "LOUDNESS", header, juce::Justification::centredLeft);
    // The standard's name only where it fits beside the title, never over it.
    const float titleW = g.getCurrentFont().getStringWidthFloat ("LOUDNESS") + 6.0f;
    g.setColour (CurrentTheme::dim.withAlpha ((juce::uint8) 140));
    g.setFont (viewFont (8.5f));
    // Drawn only where the header's width past the title fits the whole string.
    if (header.getWidth() - titleW >= g.getCurrentFont().getStringWidthFloat ("BS.1770-4"))
        text (g, "BS.1770-4", header.withTrimmedLeft (titleW), juce::Justification::centredRight);

    static const char* const rowLabels[] = { "M", "S", "I" };
    for (int i = 0; i < 3; ++i)
    {
        const auto row = loudnessRowGeometry (loudnessRow (i));
        g.setColour (CurrentTheme::dim);
        g.setFont (viewFont (15.0f, true));
        text (g, rowLabels[i], row.label, juce::Justification::centredLeft);
        g.setColour (CurrentTheme::background.brighter (0.05f));
        g.fillRoundedRectangle (row.bar, 2.0f);
    }

    g.setColour (CurrentTheme::raised);
    rowLine (g, loudnessRow (3).getY() + separatorGapAbove, p.getX(), p.getWidth());

    static const char* const labels[3][2] = { { "TP", "LRA" }, { "PLR", "PSR" }, { "Mx", "Sx" } };
    g.setColour (CurrentTheme::dim);
    g.setFont (viewFont (11.5f));
    // Fixed labels of the 3 x 2 readout grid; drawLoudnessValues fills the value cells at the same
    // readoutCell positions.
    for (int row = 0; row < 3; ++row)
        for (int side = 0; side < 2; ++side)
        {
            text (g, labels[row][side], loudnessReadoutLabel (readoutCell (row, side == 1)), juce::Justification::centredLeft);
        }
}

void MeterPainter::drawVuFace (juce::Graphics& g) const
{
    const auto dial = vuDial (layout);
    const auto area = dial.area;
    // Ticks at these VU marks; 0 and +3 take the warning colour and 0 is drawn thicker.
    for (float u : { -20.0f, -10.0f, -7.0f, -5.0f, -3.0f, 0.0f, 3.0f })
    {
        g.setColour (u >= 0.0f ? CurrentTheme::warning : CurrentTheme::dim);
        // Each tick runs 6 px inward from the arc's radius.
        const auto from = vuDialPoint (dial, vuRadius - 6.0f, u), to = vuDialPoint (dial, vuRadius, u);
        g.drawLine (from.x, from.y, to.x, to.y, u == 0.0f ? 1.8f : 1.0f);
    }

    g.setColour (CurrentTheme::track);
    g.strokePath (vuArc, juce::PathStrokeType (1.0f));

    g.setColour (CurrentTheme::dim);
    g.setFont (viewFont (8.5f, true));
    text (g, "VU", { area.getX() + 3.0f, area.getY() + 1.0f, 24.0f, 11.0f }, juce::Justification::centredLeft);
}

//==============================================================================================
void MeterPainter::drawBar (juce::Graphics& g, juce::Rectangle<float> bar, float level, float marker, juce::Colour colour,
                            bool secondary, const MeterComponent& m, const MainBar* main) const
{
    // The marker reaches a pixel past the bar's ends.
    drawWithin (g, bar.expanded (1.0f, 2.0f).getSmallestIntegerContainer(), [&]
    {
        const float yL = meterLevelToY (bar, level);
        // Kept at 0 or more, so a level that places yL below the bar's foot fills nothing instead
        // of a negative height.
        const float fh = std::max (bar.getBottom() - yL, 0.0f);
        const juce::Rectangle<float> fill (bar.getX(), yL, bar.getWidth(), fh);

        // Secondary bars use their colour at alpha 153; main bars take the gradient when colour is
        // on, else a near-opaque flat fill.
        if (secondary)
            g.setColour (colour.withAlpha ((juce::uint8) 153));
        else if (m.coloured && main != nullptr)
            g.setGradientFill (main->fill);
        else
            g.setColour (CurrentTheme::flat.withAlpha ((juce::uint8) 242));
        g.fillRoundedRectangle (fill, 2.0f);

        // Gloss only on main bars whose fill stands more than 2 px tall.
        if (! secondary && fh > 2.0f && main != nullptr)
        {
            g.setGradientFill (main->gloss);
            g.fillRoundedRectangle (fill.withWidth (std::max (0.42f * bar.getWidth(), 0.0f)), 2.0f);
        }

        g.setColour (colour);
        // The marker is a 2-px stripe centred on the marker level, in the bar's own colour.
        g.fillRect (juce::Rectangle<float> (bar.getX(), meterLevelToY (bar, marker) - 1.0f, bar.getWidth(), 2.0f));
    });
}

// The outline lies inside the lit lamp's block, which covers it while lit.
void MeterPainter::drawUnlitClipLamp (juce::Graphics& g, juce::Rectangle<float> bar) const
{
    const float y0 = layout.lampRow.getY();
    g.setColour (CurrentTheme::track.withAlpha ((juce::uint8) 115));
    // Inset by half a pixel so the 1-px stroke lands on whole pixels; 9 px tall, inside the 10-px
    // lit block.
    g.drawRoundedRectangle ({ bar.getX() + 0.5f, y0 + 0.5f, std::max (bar.getWidth() - 1.0f, 0.0f), 9.0f }, 2.0f, 1.0f);
}

void MeterPainter::drawLitClipLamp (juce::Graphics& g, float clipLevel, juce::Rectangle<float> bar) const
{
    // A lamp at 0 or below draws nothing and the unlit outline from the card shows.
    if (clipLevel <= 0.0f)
        return;
    const juce::Rectangle<float> lamp (bar.getX(), layout.lampRow.getY(), bar.getWidth(), 10.0f);
    drawWithin (g, lamp.getSmallestIntegerContainer(), [&]
    {
        g.setColour (CurrentTheme::warning);
        g.fillRoundedRectangle (lamp, 2.0f);
    });
}

void MeterPainter::drawChannelValues (juce::Graphics& g, const MeterComponent& m, int ch, juce::Rectangle<float> bar) const
{
    const auto cell = [&] (juce::Rectangle<float> row) { return channelReadoutCell (bar, row); };

    readout (g, mono13, channelPeakReadout (m.peakHoldDb[ch], m.kOffset), cell (layout.peakRow), juce::Justification::centred);
    readout (g, mono13, channelRmsReadout (m.displayRmsDb[ch], m.kOffset), cell (layout.rmsRow), juce::Justification::centred);
    readout (g, mono13, m.dynamicsReadout (ch), cell (layout.dynRow),
             juce::Justification::centred);
}

void MeterPainter::drawMidSideValues (juce::Graphics& g, juce::Rectangle<float> bar, float peak, float rms, float kOffset) const
{
    // The mid and side bars stand close together: each value keeps to its own bar's width.
    const auto cell = [&] (juce::Rectangle<float> row) { return midSideReadoutCell (bar, row); };

    readout (g, mono10, midSidePeakReadout (peak, kOffset), cell (layout.peakRow), juce::Justification::centred);
    readout (g, mono10, midSideRmsReadout (rms, kOffset), cell (layout.rmsRow), juce::Justification::centred);
}

void MeterPainter::drawLoudnessValues (juce::Graphics& g, const MeterComponent& m) const
{
    // One target, from the chosen preset, is shared by all three rows; only the integrated row
    // prints its number.
    const float t = targetLoudness (m.loudTargetChoice());
    drawLoudnessRow (g, m.momentaryLufs, loudnessRow (0), t, false, m.coloured);
    drawLoudnessRow (g, m.shortTermLufs, loudnessRow (1), t, false, m.coloured);
    drawLoudnessRow (g, m.integratedLufs, loudnessRow (2), t, true, m.coloured);

    const auto panel = m.panelReadouts();

    for (int row = 0; row < 3; ++row)
        for (int side = 0; side < 2; ++side)
        {
            readout (g, mono13, panel.cells[row][side], loudnessReadoutValue (readoutCell (row, side == 1)),
                     juce::Justification::centredRight);
        }
}

LoudnessRowFill loudnessRowFill (juce::Rectangle<float> bar, float v, float t, bool coloured)
{
    // Maps -36..0 LUFS onto the bar's width; e.g. -18 gives 0.5 and -40 is held at 0.
    const float frac = juce::jlimit (0.0f, 1.0f, (v + 36.0f) / 36.0f);
    // At or below -100 means nothing measured; the negated test also sends NaN to an empty fill.
    if (! (v > -100.0f && frac > 0.0f))
        return {};
    const auto lit = bar.withWidth (std::max (bar.getWidth() * frac, 0.0f));
    // Over the target the whole lit part turns to the warning colour, whatever the colour setting.
    if (isOverTarget (v, t))
        return { lit, CurrentTheme::warning };
    return { lit, coloured ? classicRampColour (frac, 1.0f) : CurrentTheme::flat.withAlpha ((juce::uint8) 255) };
}

void MeterPainter::drawLoudnessRow (juce::Graphics& g, float v, juce::Rectangle<float> r, float t, bool showTarget,
                                    bool coloured) const
{
    const auto row = loudnessRowGeometry (r);
    const auto& bar = row.bar;

    const float tx = loudnessTargetX (bar, t);
    // The marker stands 2 px out of the bar.
    drawWithin (g, bar.expanded (1.0f, 3.0f).getSmallestIntegerContainer(), [&]
    {
        const auto fill = loudnessRowFill (bar, v, t, coloured);
        if (! fill.lit.isEmpty())
        {
            g.setColour (fill.colour);
            g.fillRoundedRectangle (fill.lit, 2.0f);
        }
        // Only a negative target draws a marker; a target of 0 or above draws neither marker nor
        // number.
        if (t < 0.0f)
        {
            g.setColour (CurrentTheme::text.withAlpha ((juce::uint8) 230));
            g.fillRect (loudnessTargetMarker (bar, tx));
        }
    });

    if (t < 0.0f)
    {
        if (showTarget)
        {
            const auto number = MeterText::integer (t);
            // The width is measured again only when the number's text changes, not on every paint.
            if (number != targetText)
            {
                targetText = number;
                targetTextWidth = targetFont.getStringWidthFloat (number.toString());
            }
            const auto box = targetNumberBox (bar, tx, targetTextWidth);
            // An empty box means no room for the number, and it is left out.
            if (! box.isEmpty())
                textCache.draw (g, targetFont, number, CurrentTheme::accent, box, juce::Justification::centred);
        }
    }

    readout (g, mono15, loudnessRowReadout (v, t), row.value, juce::Justification::centredRight);
}

void MeterPainter::drawVuNeedles (juce::Graphics& g, const MeterComponent& m) const
{
    drawWithin (g, layout.dial.getSmallestIntegerContainer(), [&]
    {
        for (int i = 0; i < m.numChannels; ++i)
        {
            // Needles show slowRmsDb relative to vuReference; e.g. -18 with a reference of -18
            // points at 0 VU.
            const auto tip = vuNeedleTip (vuDial (layout), m.slowRmsDb[i] - m.vuReference);
            // A mono needle uses the text colour; stereo uses accent for left and accent2 for
            // right.
            g.setColour (m.numChannels == 1 ? CurrentTheme::text : (i == 0 ? CurrentTheme::accent : CurrentTheme::accent2));
            g.drawLine (vuPivot.x, vuPivot.y, tip.x, tip.y, 1.8f);
        }
        g.setColour (CurrentTheme::text);
        // The pivot dot goes on after the needles so it covers their joined bases.
        g.fillEllipse (vuPivot.x - 2.5f, vuPivot.y - 2.5f, 5.0f, 5.0f);
    });
}

void MeterPainter::readout (juce::Graphics& g, const juce::Font& font, const MeterReadout& r, juce::Rectangle<float> cell,
                            juce::Justification j) const
{
    if (cell.getHeight() <= 0.0f) // a row left out of a short meter
        return;
    // Aimed above 4.5:1 against the background: the card runs a little darker towards its foot, and the
    // thin strokes of small digits never reach their full ink.
    const float aim = font.getHeight() < 12.0f ? 6.5f : 5.5f;
    textCache.draw (g, font, r.text, readableOn (meterInkColour (r.ink), CurrentTheme::background, aim), cell, j);
}
