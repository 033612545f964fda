/*
 * Reads the newest window of stereo samples from the processor's analysis ring, optionally
 * band-filters it, and smooths a running correlation value. It then builds either a polar
 * histogram or a list of coloured dots. update() compares DrawnState snapshots through gates to
 * choose between repainting the whole component, only the changed part of the plot, or only the
 * correlation bar. paint() keeps a persistent ARGB trail image that fades once per paint showing
 * the plot, then gets the prepared dots stamped into it. The static card is cached as images and
 * the trail is merged into an RGB copy of it. The correlation readout reuses one cached text image
 * per printed hundredth.
 */
#include "views/goniometer/GoniometerComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/dsp/Correlation.h"
#include "engine/dsp/FocusSplit.h"
#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"
#include "views/style/ClippedBlit.h"
#include "views/style/PanelPainter.h"
#include "views/style/ViewFonts.h"

namespace
{
// Largest length of the gained (l, r) pairs, 0 when n is 0. The caller floors it at 1e-6, so a
// silent window gives a norm of 1e6 rather than a division by zero.
float largestMagnitude (const float* left, const float* right, int n, float gain) noexcept
{
    float largest = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float l = gain * left[i], r = gain * right[i];
        largest = std::max (largest, std::sqrt (l * l + r * r));
    }
    return largest;
}

// The float's bit pattern, so that barState sees any shift of the marker at all, even one a
// tolerance comparison would swallow; memcpy reads it without breaking aliasing rules.
std::uint32_t exactBits (float v) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    return bits;
}

juce::Rectangle<float> toRect (const GonioRect& r)
{
    return { r.x, r.y, r.w, r.h };
}
} // namespace

// All four sample buffers start as windowSize zeros, so the first plotState comparison sees
// "unchanged" silence; the parameter pointers are read afresh on every update().
GoniometerComponent::GoniometerComponent (OrvantAudioProcessor& p)
    : processor (p),
      leftSamples ((size_t) windowSize, 0.0f),
      rightSamples ((size_t) windowSize, 0.0f),
      lastLeft ((size_t) windowSize, 0.0f),
      lastRight ((size_t) windowSize, 0.0f),
      params { p.apvts.getRawParameterValue (ParamIds::gonioGain),
               p.apvts.getRawParameterValue (ParamIds::gonioMode),
               p.apvts.getRawParameterValue (ParamIds::gonioGuides),
               p.apvts.getRawParameterValue (ParamIds::gonioNormalize),
               p.apvts.getRawParameterValue (ParamIds::gonioPersist),
               p.apvts.getRawParameterValue (ParamIds::gonioDetect),
               p.apvts.getRawParameterValue (ParamIds::gonioDotSize),
               p.apvts.getRawParameterValue (ParamIds::staticColor),
               p.apvts.getRawParameterValue (ParamIds::focus) }
{
    // Each sample lands in at most one of prepareDots' two passes, so dots never grows past
    // windowSize and push_back does not reallocate.
    dots.reserve ((size_t) windowSize);
    ringCopy.prepare (windowSize);
}

GoniometerComponent::~GoniometerComponent() = default;

// Called per frame; returns true when it asked for any repaint. The order matters: settings are
// read first, then samples, then the plot state (which counts unchanged updates) before the dots
// decision that uses that count.
bool GoniometerComponent::update()
{
    gain = params.gain->load();
    mode = (int) params.mode->load();
    showGuides = params.guides->load() > 0.5f;
    normalise = params.normalise->load() > 0.5f;
    persistence = params.persistence->load();
    detection = (int) params.detection->load();
    dotSize = params.dotSize->load();
    // The parameter is on when the static colour is chosen, so "coloured" is its inverse.
    coloured = params.staticColour->load() < 0.5f;

    // Bring the local ring copy up to date before reading the latest windowSize frames from it.
    ringCopy.sync (processor.analysisRing);
    ringCopy.readLatest (leftSamples.data(), rightSamples.data(), windowSize, 0);

    const int focus = (int) params.focus->load();
    if (focus != (int) FocusBand::Full)
    {
        // Fresh filter states per channel and frame.
        const double fs = processor.analysisSampleRate.load (std::memory_order_relaxed);
        splitFocusBand (leftSamples.data(), windowSize, (FocusBand) focus, fs);
        splitFocusBand (rightSamples.data(), windowSize, (FocusBand) focus, fs);
    }

    // The coefficient is taken after any focus filtering, so the bar follows the chosen band.
    correlation = smoothCorrelation (correlation, correlationCoefficient (leftSamples.data(), rightSamples.data(), windowSize));

    // The histogram is fed on every update, changed samples or not, so its decay keeps running.
    if (mode == (int) GonioMode::PolarLevel)
        updatePolarHistogram();

    // plotState must run before the dots check below, since it resets stillUpdates to 0 whenever
    // the samples change.
    const auto plot = plotState(), whole = wholeState();
    // Unchanged samples under unchanged settings give the same dots again (silence, a frozen source).
    if (mode != (int) GonioMode::PolarLevel && (stillUpdates == 0 || whole.value() != dotsState))
    {
        // dotsState remembers the settings the dots were built under, so a settings change alone
        // rebuilds them.
        prepareDots();
        dotsState = whole.value();
    }

    // Both gates are asked before the whole-component check, so their stored states stay current
    // even when everything is repainted; otherwise the next update would repaint them again for
    // nothing.
    const bool plotChanged = plotGate.changed (plot);
    const bool barChanged = barGate.changed (barState());
    if (wholeGate.changed (whole))
    {
        // With whole set, this only records what the full repaint will show.
        repaintCorrelationBar (true);
        repaint();
        return true;
    }
    if (plotChanged)
        repaint (changedPlotRegion());
    if (barChanged)
        repaintCorrelationBar (false);
    return plotChanged || barChanged;
}

// Repaints as little of the bar as the change needs and records what was drawn. When whole is
// true, the caller repaints everything, so only the record is updated.
void GoniometerComponent::repaintCorrelationBar (bool whole)
{
    const auto bar = toRect (goniometerLayout ((float) getWidth(), (float) getHeight()).bar);
    const auto geometry = correlationBarGeometry (bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(), correlation);
    const int hundredths = (int) std::lround (printedCorrelation (correlation) * 100.0f);
    const auto region = barRegion();
    if (! whole)
    {
        // Nothing drawn yet to compare with, so the whole bar region goes.
        if (! barDrawn)
        {
            repaint (region);
        }
        else
        {
            // The marker's colour goes with the printed sign.
            if (geometry.valueX != drawnValueX || (hundredths < 0) != (drawnHundredths < 0))
            {
                // Half the glow's size plus 1 px covers the glow and its anti-aliased edge around
                // either marker position.
                const float reach = geometry.glowSize * 0.5f + 1.0f;
                // The span takes in the centre as well as the old and new marker positions,
                // because the fill runs from the centre to the marker.
                const float x0 = std::min ({ geometry.centreX, geometry.valueX, drawnValueX }) - reach;
                const float x1 = std::max ({ geometry.centreX, geometry.valueX, drawnValueX }) + reach;
                repaint (juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (x0), region.getY(), (int) std::ceil (x1),
                                                                  region.getBottom())
                             .getIntersection (region));
            }
            // Only the text cell when the printed value changes, padded by 2 px for glyph ink.
            if (hundredths != drawnHundredths)
                repaint (correlationValueCell (bar, geometry).getSmallestIntegerContainer().expanded (2).getIntersection (region));
        }
    }
    drawnValueX = geometry.valueX;
    drawnHundredths = hundredths;
    barDrawn = true;
}

// Everything whose change needs a full repaint: theme, size, mode, switches, and the float
// settings within small tolerances.
DrawnState GoniometerComponent::wholeState() const
{
    DrawnState s;
    s.addTheme().add (getWidth()).add (getHeight()).add (mode).add (showGuides).add (normalise).add (coloured);
    return s.add (gain, 1.0e-4f).add (dotSize, 1.0e-3f).add (detection).add (persistence, 1.0e-4f);
}

DrawnState GoniometerComponent::barState() const
{
    // The marker's exact position (the anti-aliasing of its round edge can change with any shift), and
    // the value as printed.
    const auto bar = toRect (goniometerLayout ((float) getWidth(), (float) getHeight()).bar);
    const auto geometry = correlationBarGeometry (bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(), correlation);
    return DrawnState().add ((std::uint64_t) exactBits (geometry.valueX)).add ((int) std::lround (printedCorrelation (correlation) * 100.0f));
}

// Not const: it tracks whether the samples moved since the last call and keeps its own copy of
// them.
DrawnState GoniometerComponent::plotState()
{
    DrawnState s;
    if (mode == (int) GonioMode::PolarLevel)
        return s.add (polarHistogram, PolarHistogram::numBins, 1.0e-4f);

    // Any change of the samples can move a dot; the same samples again (silence, a frozen source) only
    // fade the trail, for as many paints as it takes.
    const auto bytes = sizeof (float) * (size_t) windowSize;
    // Bytewise comparison, so even a change in the last bit counts as movement.
    const bool still = std::memcmp (leftSamples.data(), lastLeft.data(), bytes) == 0
                    && std::memcmp (rightSamples.data(), lastRight.data(), bytes) == 0;
    if (still)
    {
        ++stillUpdates;
    }
    else
    {
        stillUpdates = 0;
        ++sampleChanges;
        std::memcpy (lastLeft.data(), leftSamples.data(), bytes);
        std::memcpy (lastRight.data(), rightSamples.data(), bytes);
    }
    // settle is how many paints the trail needs to fade out, capped at 255, plus 1. Capping
    // stillUpdates there makes the state change on each still update until then and then stop.
    // With 10 paints to vanish, settle is 11: updates 1..11 repaint, and the 12th onward does not.
    const int settle = std::min (GoniometerTrailRegion::paintsToVanish (trailFadeFactor (persistence)), 255) + 1;
    return s.add ((std::uint64_t) sampleChanges).add (std::min (stillUpdates, settle));
}

// The disc's bounding box plus the dot margin, clipped to the plot (at least 1 × 1, matching the
// trail image) and moved into component coordinates.
juce::Rectangle<int> GoniometerComponent::plotRegion() const noexcept
{
    const auto layout = goniometerLayout ((float) getWidth(), (float) getHeight());
    const int iw = std::max ((int) layout.plot.w, 1), ih = std::max ((int) layout.plot.h, 1);
    const auto disc = goniometerDisc (0.0f, 0.0f, (float) iw, (float) ih);
    // The trail's content area (see trailContentArea), and a ray's anti-aliasing around the disc.
    const int margin = 3 + (int) std::ceil (std::max (dotSize, 4.0f) * 0.5f);
    const int x0 = (int) std::floor (disc.cx - disc.radius) - margin, y0 = (int) std::floor (disc.cy - disc.radius) - margin;
    const int x1 = (int) std::ceil (disc.cx + disc.radius) + margin, y1 = (int) std::ceil (disc.cy + disc.radius) + margin;
    return juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1, y1)
        .getIntersection ({ 0, 0, iw, ih })
        .translated ((int) layout.plot.x, (int) layout.plot.y);
}

// In polar mode, or before the first paint has sized the trail, the whole plot region is returned.
juce::Rectangle<int> GoniometerComponent::changedPlotRegion() const noexcept
{
    const auto whole = plotRegion();
    if (mode == (int) GonioMode::PolarLevel || trailWidth <= 0)
        return whole;
    // The next paint fades what may still show and stamps the new dots: nothing else in the plot changes.
    const auto layout = goniometerLayout ((float) getWidth(), (float) getHeight());
    const juce::Point<int> origin ((int) layout.plot.x, (int) layout.plot.y);
    // The area is worked out in trail coordinates from the trail's fading area and the new dots'
    // box, then moved to the plot origin and kept within the plot region.
    return trailRegion.area (trailContentArea()).getUnion (dotsBox).translated (origin.x, origin.y).getIntersection (whole);
}

juce::Rectangle<int> GoniometerComponent::barRegion() const noexcept
{
    const auto bar = toRect (goniometerLayout ((float) getWidth(), (float) getHeight()).bar);
    // The marker's glow (13 px) stands out of a bar lower than itself.
    const float overhang = std::max (0.0f, (13.0f - bar.getHeight()) * 0.5f + 1.0f);
    return bar.expanded (0.0f, overhang).getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

void GoniometerComponent::updatePolarHistogram()
{
    PolarHistogram::update (polarHistogram, leftSamples.data(), rightSamples.data(), windowSize, gain, persistence,
                            detection);
}

void GoniometerComponent::paint (juce::Graphics& g)
{
    const float width = (float) getWidth(), height = (float) getHeight();
    const auto layout = goniometerLayout (width, height);
    const auto plot = toRect (layout.plot);

    const int iw = std::max ((int) layout.plot.w, 1), ih = std::max ((int) layout.plot.h, 1);
    // A new size means a fresh, cleared image, and the trail's area record restarts with it.
    if (iw != trailWidth || ih != trailHeight)
    {
        trailImage = juce::Image (juce::Image::ARGB, iw, ih, true, juce::SoftwareImageType());
        trailWidth = iw;
        trailHeight = ih;
        trailRegion.reset();
    }

    // Switching modes drops the old mode's picture: the trail, its area record and the histogram.
    if (mode != lastMode)
    {
        trailImage.clear (trailImage.getBounds());
        trailRegion.reset();
        std::fill (std::begin (polarHistogram), std::end (polarHistogram), 0.0f);
        lastMode = mode;
    }

    // The panel, the guides when shown, the correlation scale.
    const bool cached = refreshCard (plot, toRect (layout.bar));

    // The trail fades once per paint that shows it: a paint of the correlation bar alone leaves it be.
    const bool plotShown = g.clipRegionIntersects (plotRegion());
    juce::Rectangle<int> visible;
    if (plotShown && mode != (int) GonioMode::PolarLevel)
        visible = fadeAndStampTrail();
    const juce::Point<int> origin ((int) plot.getX(), (int) plot.getY());
    // With a cached card, the trail is merged into the card copy before paintCard draws it;
    // without one, it is drawn over the card below.
    if (cached && plotShown)
        composeTrail (visible, origin);

    // Runs after composeTrail, so the copy it draws already holds this paint's trail.
    paintCard (g, cached, plot, toRect (layout.bar));

    drawWithin (g, plotRegion(), [&]
    {
        if (mode == (int) GonioMode::PolarLevel)
            drawPolarLevel (g, plot);
        else if (! cached && ! visible.isEmpty())
            g.drawImageAt (trailImage.getClippedImage (visible), origin.x + visible.getX(), origin.y + visible.getY());
    });

    // The bar is drawn last, over the card's scale, within its own region.
    drawWithin (g, barRegion(), [&] { drawCorrelationBar (g, toRect (layout.bar)); });
}

// Returns false when the component is too small to have a middle band between the two corner rows;
// callers then draw everything directly. The images are rebuilt only when the size, one of the
// four theme colours or the guides switch changes.
bool GoniometerComponent::refreshCard (juce::Rectangle<float> plot, juce::Rectangle<float> bar)
{
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 2 * cardCorner)
        return false;

    const CardKey key { w, h, CurrentTheme::background.getARGB(), CurrentTheme::line.getARGB(),
                        CurrentTheme::raised.getARGB(), CurrentTheme::dim.getARGB(), showGuides };
    if (! (key == cardKey))
    {
        cardCorners = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics cg (cardCorners);
            drawCard (cg, plot, bar);
        }
        // The middle rows are opaque, so they are kept as RGB. composedCard starts as a trail-free
        // copy of them, which is why composedArea is emptied.
        cardImage = cardCorners.getClippedImage ({ 0, cardCorner, w, h - 2 * cardCorner }).convertedToFormat (juce::Image::RGB);
        composedCard = cardImage.createCopy();
        composedArea = {};
        cardBands.set (composedCard);
        cardKey = key;
    }
    return true;
}

void GoniometerComponent::drawCard (juce::Graphics& g, juce::Rectangle<float> plot, juce::Rectangle<float> bar)
{
    drawPanel (g, { 0.0f, 0.0f, (float) getWidth(), (float) getHeight() }, "Goniometer");
    if (showGuides)
        drawGuides (g, plot);
    drawCorrelationScale (g, bar);
}

// Uncached, the card is drawn straight into the context; cached, its parts are copied from images.
void GoniometerComponent::paintCard (juce::Graphics& g, bool cached, juce::Rectangle<float> plot, juce::Rectangle<float> bar)
{
    if (! cached)
    {
        drawCard (g, plot, bar);
        return;
    }

    // The rounded rows blend from the whole card; the opaque middle, trail included, is a plain copy.
    const int w = getWidth(), h = getHeight();
    // Only the top and bottom cardCorner rows need blending, so the full ARGB card is drawn
    // clipped to each.
    for (const juce::Rectangle<int> rows : { juce::Rectangle<int> (0, 0, w, cardCorner), juce::Rectangle<int> (0, h - cardCorner, w, cardCorner) })
        drawWithin (g, rows, [&] { g.drawImageAt (cardCorners, 0, 0); });
    // The middle band starts at row cardCorner, matching where cardImage was cut from the card.
    cardBands.draw (g, 0, cardCorner);
}

// The card copy's rows are offset by cardCorner from the component's, hence the shift in both
// rectangles.
void GoniometerComponent::composeTrail (juce::Rectangle<int> visible, juce::Point<int> origin)
{
    // The card's copy gets the trail where it shows now, and the card back where it showed before:
    // the same pixels as blending the trail over the card in the window, in one RGB copy there.
    const auto trailInCard = trailImage.getBounds().translated (origin.x, origin.y - cardCorner);
    const auto now = visible.translated (origin.x, origin.y - cardCorner);
    // The union with last time's area restores card pixels where the trail no longer shows; the
    // result stays within the trail and the copy.
    const auto area = now.getUnion (composedArea).getIntersection (trailInCard).getIntersection (composedCard.getBounds());
    // Recorded before the early return, so an empty area still clears the record.
    composedArea = now.getIntersection (trailInCard);
    if (area.isEmpty())
        return;

    const juce::Image::BitmapData card (cardImage, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (composedCard, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                       juce::Image::BitmapData::writeOnly);
    const juce::Image::BitmapData trail (trailImage, area.getX() - trailInCard.getX(), area.getY() - trailInCard.getY(),
                                         area.getWidth(), area.getHeight(), juce::Image::BitmapData::readOnly);
    // Per pixel, the clean card is copied and then the trail pixel is blended over it.
    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto* c = card.getLinePointer (y);
        auto* o = out.getLinePointer (y);
        const auto* t = reinterpret_cast<const juce::PixelARGB*> (trail.getLinePointer (y));
        for (int x = 0; x < area.getWidth(); ++x, c += card.pixelStride, o += out.pixelStride)
        {
            auto& pixel = *reinterpret_cast<juce::PixelRGB*> (o);
            pixel = *reinterpret_cast<const juce::PixelRGB*> (c);
            // A premultiplied pixel of all zeros adds nothing, so the blend is skipped.
            if (t[x].getNativeARGB() != 0)
                pixel.blend (t[x]);
        }
    }
}

// The same rectangle as plotRegion but in the trail image's own coordinates; the two margins must
// stay equal.
juce::Rectangle<int> GoniometerComponent::trailContentArea() const noexcept
{
    const auto disc = goniometerDisc (0.0f, 0.0f, (float) trailWidth, (float) trailHeight);
    const int margin = 3 + (int) std::ceil (std::max (dotSize, 4.0f) * 0.5f);
    const int x0 = (int) std::floor (disc.cx - disc.radius) - margin, y0 = (int) std::floor (disc.cy - disc.radius) - margin;
    const int x1 = (int) std::ceil (disc.cx + disc.radius) + margin, y1 = (int) std::ceil (disc.cy + disc.radius) + margin;
    return juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1, y1).getIntersection ({ 0, 0, trailWidth, trailHeight });
}

void GoniometerComponent::drawGuides (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto disc = goniometerDisc (area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const float cx = disc.cx, cy = disc.cy, radius = disc.radius;
    // d is radius · cos 45°, so the diagonals end on the circle.
    const float d = radius * 0.70711f;

    g.setColour (CurrentTheme::raised);
    g.drawEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f, 1.0f);
    g.drawLine (cx - d, cy + d, cx + d, cy - d, 1.0f);
    g.drawLine (cx - d, cy - d, cx + d, cy + d, 1.0f);

    g.setColour (CurrentTheme::dim);
    g.setFont (viewFont (12.5f));
    // L sits just beyond the upper-left end of a diagonal and R beyond the upper-right end, each
    // in a 12 px box.
    g.drawText ("L", juce::Rectangle<float> (cx - d - 12.0f, cy - d - 12.0f, 12.0f, 12.0f), juce::Justification::centred);
    g.drawText ("R", juce::Rectangle<float> (cx + d, cy - d - 12.0f, 12.0f, 12.0f), juce::Justification::centred);
}

// The order is fixed: open the paint's record, fade what may still show, stamp the dots, record
// their reach, then return the area that can now be visible.
juce::Rectangle<int> GoniometerComponent::fadeAndStampTrail()
{
    // Nothing is ever plotted outside the content area, and only the recently stamped part of it can
    // be visible: fading and showing just that gives the same picture as doing the whole image.
    const auto content = trailContentArea();
    const float fade = trailFadeFactor (persistence);
    trailRegion.beginPaint (GoniometerTrailRegion::paintsToVanish (fade));
    const auto faded = trailRegion.area (content);
    if (! faded.isEmpty())
        fadeTrail (faded, fade);

    dotStamp.prepare (dotSize);
    const float reach = std::max (dotSize, 1.0f);
    {
        // The bitmap access is scoped so that it is released before the trail is used again.
        const juce::Image::BitmapData bits (trailImage, juce::Image::BitmapData::readWrite);
        for (const auto& d : dots)
            dotStamp.stamp (bits, d.x, d.y, d.colour);
    }
    // The box of the dots' extremes is the union of every dot's own.
    if (dotsLow.x <= dotsHigh.x)
    {
        trailRegion.addDot (dotsLow.x, dotsLow.y, reach);
        trailRegion.addDot (dotsHigh.x, dotsHigh.y, reach);
    }
    return trailRegion.area (content);
}

// m runs from 1 to 256 for fades from 0 to 1. A fade of 0.9 gives m = 230, so a channel of 200
// becomes 200 · 230 >> 8 = 179. A fade of 1 gives m = 256 and leaves pixels unchanged; a fade of 0
// gives m = 1 and zeroes every channel.
void GoniometerComponent::fadeTrail (juce::Rectangle<int> area, float fade)
{
    // The framework's alpha multiply of a premultiplied pixel (PixelARGB::multiplyAlpha), written so
    // that the compiler can do a row's pixels side by side.
    const auto m = (std::uint32_t) ((int) (fade * 255.0f) + 1);
    const juce::Image::BitmapData bits (trailImage, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::readWrite);
    for (int y = 0; y < bits.height; ++y)
    {
        auto* p = reinterpret_cast<std::uint32_t*> (bits.getLinePointer (y));
        for (int x = 0; x < bits.width; ++x)
        {
            const std::uint32_t v = p[x];
            // Two of the four channels sit in each 0x00ff00ff lane pattern. Each product fits in
            // 16 bits (255 · 256), so the lanes never carry into each other; masking and shifting
            // put the results back in place.
            p[x] = ((m * ((v >> 8) & 0x00ff00ffu)) & 0xff00ff00u) | (((m * (v & 0x00ff00ffu)) >> 8) & 0x00ff00ffu);
        }
    }
}

// dotsLow (1, 1) above dotsHigh (0, 0) marks "no finite dot" until the loop finds one.
void GoniometerComponent::prepareDots()
{
    dots.clear();
    dotsBox = {};
    dotsLow = { 1.0f, 1.0f };
    dotsHigh = { 0.0f, 0.0f };
    if (mode == (int) GonioMode::PolarLevel)
        return;

    const auto layout = goniometerLayout ((float) getWidth(), (float) getHeight());
    // The disc is in trail-image coordinates (origin 0, 0), the same ones the stamps use.
    const auto disc = goniometerDisc (0.0f, 0.0f, (float) std::max ((int) layout.plot.w, 1), (float) std::max ((int) layout.plot.h, 1));
    const float* left = leftSamples.data();
    const float* right = rightSamples.data();
    const float norm = normalise ? 1.0f / std::max (1.0e-6f, largestMagnitude (left, right, windowSize, gain)) : 1.0f;

    // The colour ramp is rebuilt only when the theme style changes; its steps run evenly from 0 to
    // 1.
    if (rampStyle != CurrentTheme::style)
    {
        for (int i = 0; i < rampSteps; ++i)
            ramp[(size_t) i] = classicRampColour ((float) i / (float) (rampSteps - 1), 0.85f).getPixelARGB();
        rampStyle = CurrentTheme::style;
    }
    const auto warningDot = CurrentTheme::warning.getPixelARGB();
    const auto flatDot = CurrentTheme::flat.withAlpha ((juce::uint8) 217).getPixelARGB();
    const bool polar = mode == (int) GonioMode::PolarSample;
    const float reach = std::max (dotSize, 1.0f);
    float x0 = 1.0e9f, y0 = 1.0e9f, x1 = -1.0e9f, y1 = -1.0e9f;

    // Clipped samples are stamped after the others of the frame: a sine driven into clipping lands
    // unclipped samples on the same edge points, which would otherwise hide the warning colour.
    for (const bool clippedPass : { false, true })
    {
        for (int i = 0; i < windowSize; ++i)
        {
            const float l = gain * left[i], r = gain * right[i];
            // Each sample belongs to exactly one pass.
            if (isClipped (l, r) != clippedPass)
                continue;
            const float mag = std::sqrt (l * l + r * r);

            GonioPoint p;
            if (polar)
            {
                // Points this mode rejects are dropped: no dot, no bounds.
                if (! polarSamplePoint (l, r, normalise, norm, disc, p))
                    continue;
            }
            else
            {
                p = lissajousPoint (l, r, norm, disc);
            }

            juce::PixelARGB colour;
            if (clippedPass)
                colour = warningDot;
            else if (coloured)
            {
                const float level = dotLevel (mag, norm); // not a number on bad samples
                // Rounds the level to the nearest ramp step, so a level of 0.5 takes the middle
                // step. Zero, negative and NaN levels all fail the test and take step 0.
                colour = ramp[level > 0.0f ? (size_t) (level * (float) (rampSteps - 1) + 0.5f) : 0];
            }
            else
                colour = flatDot;

            // Every point is kept for stamping, but only finite, bounded ones widen the box.
            dots.push_back ({ p.x, p.y, colour });
            // Stamps (and the trail's record of them) leave out dots that are not finite or absurdly far.
            if (std::isfinite (p.x) && std::isfinite (p.y) && std::abs (p.x) <= 1.0e6f && std::abs (p.y) <= 1.0e6f)
            {
                x0 = std::min (x0, p.x);
                y0 = std::min (y0, p.y);
                x1 = std::max (x1, p.x);
                y1 = std::max (y1, p.y);
            }
        }
    }
    // As far as a stamp (and the trail's record of it) reaches around its centre.
    if (x0 <= x1)
    {
        // The box grows by the stamp's reach plus 1 px and is rounded outwards.
        dotsLow = { x0, y0 };
        dotsHigh = { x1, y1 };
        dotsBox = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (x0 - reach) - 1, (int) std::floor (y0 - reach) - 1,
                                                           (int) std::ceil (x1 + reach) + 1, (int) std::ceil (y1 + reach) + 1);
    }
}

void GoniometerComponent::drawPolarLevel (juce::Graphics& g, juce::Rectangle<float> area)
{
    float norm = 1.0f;
    if (normalise)
        norm = 1.0f / std::max (1.0e-6f, *std::max_element (std::begin (polarHistogram), std::end (polarHistogram)));

    const auto disc = goniometerDisc (area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const auto flatRay = CurrentTheme::flat.withAlpha ((juce::uint8) 230);
    constexpr float twoPi = 6.2831853f, pi = 3.1415927f;

    for (int i = 0; i < PolarHistogram::numBins; ++i)
    {
        const float level = std::clamp (polarHistogram[i] * norm, 0.0f, 1.0f);
        const float length = level * disc.radius;
        // Rays shorter than a pixel are skipped.
        if (length < 1.0f)
            continue;

        // Measured clockwise from straight up, since x uses sin and y uses -cos: bin 0 (angle -π)
        // points down and bin numBins / 2 (angle 0) points up.
        const float angle = (float) i / (float) PolarHistogram::numBins * twoPi - pi;
        g.setColour (coloured ? classicRampColour (level, 0.9f) : flatRay);
        g.drawLine (disc.cx, disc.cy, disc.cx + length * std::sin (angle), disc.cy - length * std::cos (angle), 1.0f);
    }
}

void GoniometerComponent::drawCorrelationScale (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The geometry at a value of 0 is used only for the static track and labels that the card
    // caches.
    const auto bar = correlationBarGeometry (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0.0f);
    g.setColour (CurrentTheme::background.brighter (0.07f));
    g.fillRoundedRectangle (bar.trackX, bar.centreY - 2.5f, bar.trackW, 5.0f, 2.5f);

    if (! bar.hasLabels)
        return;
    g.setColour (CurrentTheme::dim);
    g.setFont (viewFont (10.0f));
    g.drawText ("-1", bar.minusLabel, juce::Justification::centredRight);
    g.drawText ("+1", bar.plusLabel, juce::Justification::centredLeft);
}

void GoniometerComponent::drawCorrelationBar (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto bar = correlationBarGeometry (x, y, w, h, correlation);
    const float cy = bar.centreY;

    // The sign decides the colour of the fill, the marker and the text.
    const bool negative = correlationIsNegative (bar.v);
    const auto k = negative ? CurrentTheme::warning : CurrentTheme::accent;

    // A zero-width fill would also give the gradient two coincident ends.
    const float from = std::min (bar.centreX, bar.valueX), to = std::max (bar.centreX, bar.valueX);
    if (to > from)
    {
        // The gradient runs from a faint tint (alpha 0x40) at the centre to full colour at the
        // marker.
        g.setGradientFill (juce::ColourGradient (k.withAlpha ((juce::uint8) 0x40), bar.centreX, cy, k, bar.valueX, cy, false));
        g.fillRoundedRectangle (from, cy - 2.5f, to - from, 5.0f, 2.5f);
    }

    g.setColour (CurrentTheme::track);
    if (bar.hasTrack)
        g.fillRect (bar.centreX - 0.75f, cy - 5.5f, 1.5f, 11.0f);

    // A translucent glow first, then the solid marker on top.
    g.setColour (k.withAlpha ((juce::uint8) 0x4c));
    g.fillEllipse (bar.glowBox());
    g.setColour (k);
    g.fillEllipse (bar.valueX - bar.dotSize / 2.0f, cy - bar.dotSize / 2.0f, bar.dotSize, bar.dotSize);

    drawCorrelationText (g, correlationValueCell (area, bar), bar.v, negative ? CurrentTheme::warning : CurrentTheme::text);
}

// The text is rendered once per printed hundredth and reused. Index printed · 100 + 100 covers
// -1..+1 as 0..200, so -0.37 uses slot 63.
void GoniometerComponent::drawCorrelationText (juce::Graphics& g, juce::Rectangle<float> cell, float v, juce::Colour colour)
{
    const auto draw = [&] (juce::Graphics& target)
    {
        target.setColour (colour);
        target.setFont (viewMonoFont (12.5f));
        target.drawText (correlationText (v), cell, juce::Justification::centredRight);
    };
    const float printed = printedCorrelation (v);
    // With room around the cell for any ink the glyphs' edges put beyond it.
    const auto box = cell.getSmallestIntegerContainer().expanded (2);
    // Values outside ±1, NaN (which fails the test), an empty box, or a pixel scale other than 1
    // are drawn directly, because the cache holds 1× images for in-range values only.
    if (! (std::abs (printed) <= 1.0f) || box.isEmpty() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        draw (g);
        return;
    }

    const BarTextKey key { cell, CurrentTheme::text.getARGB(), CurrentTheme::warning.getARGB() };
    // A new cell or text colour makes every cached image stale, so all are dropped.
    if (! (key == barTextKey))
    {
        for (auto& t : barTexts)
            t = {};
        barTextKey = key;
    }
    auto& t = barTexts[(size_t) (std::lround (printed * 100.0f) + 100)];
    if (! t.image.isValid())
    {
        t.image = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics ig (t.image);
            // The origin is shifted so that the cell draws at the same place inside the image as
            // it would in the window.
            ig.setOrigin (-box.getPosition());
            draw (ig);
        }
        t.ink.set (t.image);
    }
    // The cached ink goes back exactly where the box sits.
    t.ink.draw (g, box.getX(), box.getY());
}
