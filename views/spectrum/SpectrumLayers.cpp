/*
 * Renders and caches the spectrum view's layers: the panel (transparent corners plus an opaque
 * copy), the grid drawn over that opaque copy, and a fill or bars layer copied from the grid. Each
 * use call compares its Key with the one held and renders only when they differ. Each card or fill
 * render bumps the generation counter, which tells composed pictures they are stale. useCard must
 * come first for a size, since useFill and useBars copy the grid layer. blitCard copies an opaque
 * image over the card body and takes the corner squares from the transparent panel.
 */
#include "views/spectrum/SpectrumLayers.h"

#include <algorithm>
#include <cmath>

#include "views/spectrum/SpectrumGrid.h"
#include "views/style/ColourMaps.h"
#include "views/style/PanelPainter.h"

namespace
{
constexpr int cardCorner = 8; // drawPanel's corner size: pixels outside these squares are opaque

const juce::String& spectrumTitle()
{
    static const juce::String title ("Spectrum"); // built once: the key is made every frame
    return title;
}
} // namespace

// Relative tolerance: fMin 20 against 20.00001 differs by 1e-5, under the bound 1e-6 × 20.00001 ≈
// 2e-5, so the key counts as the same.
bool SpectrumLayers::Key::operator== (const Key& o) const noexcept
{
    // The ranges glide geometrically and may settle a rounding step away from their target: a change far
    // below a thousandth of a pixel keeps the cached layer.
    auto same = [] (float a, float b) { return std::abs (a - b) <= 1.0e-6f * std::max (std::abs (a), std::abs (b)); };
    return width == o.width && height == o.height && same (fMin, o.fMin) && same (fMax, o.fMax)
           && same (displayBottom, o.displayBottom) && grid == o.grid && title == o.title && theme == o.theme
           && fill == o.fill && flat == o.flat && bands == o.bands && toggle == o.toggle;
}

SpectrumLayers::Key SpectrumLayers::cardKeyFor (int w, int h, const SpectrumFrame& frame)
{
    // The card key keeps fill at -1, so it never equals a fill or bars key built from it.
    Key key { w, h, frame.fMin, frame.fMax, frame.displayBottom, true, spectrumTitle(), CurrentTheme::snapshot() };
    key.toggle = ! frame.compact;
    return key;
}

SpectrumLayers::Key SpectrumLayers::fillKeyFor (const Key& cardKey, const SpectrumFrame& frame)
{
    Key fk = cardKey;
    fk.fill = frame.colouring ? 1 : 0;
    // The flat colour is keyed even when colouring by frequency, so a change to it re-renders
    // either way.
    fk.flat = CurrentTheme::flat.getARGB();
    return fk;
}

SpectrumLayers::Key SpectrumLayers::barsKeyFor (const Key& cardKey, const SpectrumFrame& frame, int bands)
{
    Key key = cardKey;
    key.fill = frame.colouring ? 3 : 2;
    key.flat = CurrentTheme::flat.getARGB();
    key.bands = bands;
    return key;
}

void SpectrumLayers::useCard (const Key& key, const SpectrumPlotMapping& plot)
{
    if (! (key == card))
        renderCard (key, plot);
}

void SpectrumLayers::renderCard (const Key& key, const SpectrumPlotMapping& plot)
{
    ++renders;
    card = key;
    // An empty size still stores the key, so repeated calls at that size do not render again; the
    // opaque copies become invalid.
    if (key.width <= 0 || key.height <= 0)
    {
        cardLayer = juce::Image (juce::Image::ARGB, 1, 1, true);
        panelOpaque = gridOpaque = {};
        return;
    }

    usePanel (key);
    if (! key.grid)
        return;
    // The image is reallocated only on a size change; drawing the same-sized opaque panel over it
    // covers every pixel, so no clearing is needed.
    if (gridOpaque.getWidth() != key.width || gridOpaque.getHeight() != key.height)
        gridOpaque = juce::Image (juce::Image::RGB, key.width, key.height, false);
    juce::Graphics lg (gridOpaque);
    lg.drawImageAt (panelOpaque, 0, 0);
    SpectrumGrid::draw (lg, plot, key.width, key.height, key.toggle);
}

// The panel itself changes only with the size, the title and the colours; a range glide redraws the grid.
void SpectrumLayers::usePanel (const Key& key)
{
    Key panelKey;
    panelKey.width = key.width;
    panelKey.height = key.height;
    panelKey.title = key.title;
    panelKey.theme = key.theme;
    // Checking isValid re-renders the panel after an empty size reset panelOpaque while panelOf
    // still matched.
    if (panelKey == panelOf && panelOpaque.isValid())
        return;
    panelOf = panelKey;
    cardLayer = juce::Image (juce::Image::ARGB, key.width, key.height, true);
    juce::Graphics lg (cardLayer);
    drawPanel (lg, { 0.0f, 0.0f, (float) key.width, (float) key.height }, key.title);
    // Converting to RGB drops the alpha, so the corners of this copy are not transparent; blitCard
    // therefore takes them from cardLayer.
    panelOpaque = cardLayer.convertedToFormat (juce::Image::RGB);

    const int w = key.width, h = key.height;
    cardCorners.clear();
    for (const auto& c : { juce::Rectangle<int> (0, 0, cardCorner, cardCorner), { w - cardCorner, 0, cardCorner, cardCorner },
                           { 0, h - cardCorner, cardCorner, cardCorner }, { w - cardCorner, h - cardCorner, cardCorner, cardCorner } })
        cardCorners.add (c);
    // The body is the whole card less the four corner squares.
    cardBody = juce::RectangleList<int> (juce::Rectangle<int> (w, h));
    cardBody.subtract (cardCorners);
}

void SpectrumLayers::blitCard (juce::Graphics& g, const juce::Image& opaque) const
{
    const int w = cardLayer.getWidth(), h = cardLayer.getHeight();
    // When the corner squares would meet or overlap, or no opaque copy exists, the whole
    // transparent panel is blended instead.
    if (w <= 2 * cardCorner || h <= 2 * cardCorner || ! opaque.isValid())
    {
        g.drawImageAt (cardLayer, 0, 0);
        return;
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (cardBody);
        g.drawImageAt (opaque, 0, 0);
    }
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (cardCorners);
    g.drawImageAt (cardLayer, 0, 0);
}

// Stops every 0.15.
juce::ColourGradient SpectrumLayers::frequencyGradient (const SpectrumPlotMapping& plot, float alpha)
{
    juce::ColourGradient gradient (accentRampColour (0.0f, alpha), plot.x0, 0.0f, accentRampColour (1.0f, alpha),
                                   plot.x0 + plot.width, 0.0f, false);
    // Adds inner stops at 0.15, 0.30 … 0.90; the next step, 1.05, ends the loop.
    for (float p = 0.15f; p < 1.0f; p += 0.15f)
        gradient.addColour (p, accentRampColour (p, alpha));
    return gradient;
}

void SpectrumLayers::setCurveFill (juce::Graphics& g, const SpectrumPlotMapping& plot, bool colouring)
{
    if (colouring)
    {
        g.setGradientFill (frequencyGradient (plot, 0.25f));
    }
    else
    {
        const auto flat = CurrentTheme::flat.withAlpha ((juce::uint8) 0xff);
        // The flat fill fades from alpha 0x59 at the plot's top to 0x05 at its bottom.
        g.setGradientFill (juce::ColourGradient (flat.withAlpha ((juce::uint8) 0x59), plot.x0, plot.y0,
                                                 flat.withAlpha ((juce::uint8) 0x05), plot.x0, plot.y0 + plot.height, false));
    }
}

template <typename Draw>
void SpectrumLayers::useFillLayer (const Key& key, Draw&& draw)
{
    if (key == fill)
        return;
    ++renders;
    fill = key;
    // Copies whatever grid layer useCard last rendered, so the card must be current for this
    // frame's size.
    fillImage = gridOpaque.createCopy();
    juce::Graphics lg (fillImage);
    draw (lg);
}

void SpectrumLayers::useFill (const Key& key, const SpectrumPlotMapping& plot)
{
    useFillLayer (key, [&] (juce::Graphics& lg)
    {
        setCurveFill (lg, plot, key.fill == 1);
        lg.fillRect (juce::Rectangle<float> (plot.x0, plot.y0, plot.width, plot.height));
    });
}

juce::Colour SpectrumLayers::barColour (int b, int n, bool colouring) noexcept
{
    if (colouring)
        return accentRampColour (juce::jlimit (0.0f, 1.0f, ((float) b / (float) n + (float) (b + 1) / (float) n) / 2.0f), 0.9f);
    return CurrentTheme::flat.withAlpha ((juce::uint8) 0xe6);
}

juce::Range<float> SpectrumLayers::barSpan (const SpectrumPlotMapping& plot, int b, int n) noexcept
{
    const float left = plot.x0 + plot.width * (float) b / (float) n;
    const float width = plot.x0 + plot.width * (float) (b + 1) / (float) n - left;
    // A 400-pixel plot with 100 bars gives 4-pixel bars, so a 1-pixel gap and a span of 3 starting
    // half a pixel in; with 200 bars each is 2 wide, with no gap.
    const float gap = width > 3.0f ? 1.0f : 0.0f;
    return juce::Range<float>::withStartAndLength (left + gap / 2.0f, std::max (width - gap, 1.0f));
}

// Every bar at full height over the card. Bars that leave a gap never share a pixel column, so each
// column holds exactly one bar's blend and the frame's clip to the bar tops gives the direct result.
void SpectrumLayers::useBars (const Key& key, const SpectrumPlotMapping& plot)
{
    useFillLayer (key, [&] (juce::Graphics& lg)
    {
        for (int b = 0; b < key.bands; ++b)
        {
            const auto span = barSpan (plot, b, key.bands);
            lg.setColour (barColour (b, key.bands, key.fill == 3));
            // Floor and ceil widen each bar to whole pixel columns, so its edges are solid.
            lg.fillRect (juce::Rectangle<float>::leftTopRightBottom (std::floor (span.getStart()), plot.y0,
                                                                     std::ceil (span.getEnd()), plot.y0 + plot.height));
        }
    });
}
