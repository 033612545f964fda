#include <benchmark/benchmark.h>

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "editor/WindowRenderer.h"

// What it costs to cover a view-sized area of the window's image (ARGB on an X display with shared
// memory) each frame, by the ways a view can: blitting a cached RGB or ARGB card, filling it with a
// solid colour, or one solid colour per row (a vertical gradient drawn as rows). Each under a plain
// rectangle clip and under a clip that is a list of rectangles (a card minus its corners). The last
// argument picks the renderer: 0 the framework's, 1 the window's own (WindowRenderer).
namespace
{
constexpr int width = 900, height = 330;

enum Way
{
    blitRgb,
    blitArgb,
    solid,
    rows,
};

juce::Image card (juce::Image::PixelFormat format)
{
    juce::Image image (format, width, height, false, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20242c), 0.0f, 0.0f, juce::Colour (0xff15181e), 0.0f,
                                             (float) height, false));
    g.fillAll();
    return image;
}

std::unique_ptr<juce::LowLevelGraphicsContext> rendererFor (const juce::Image& window, bool own)
{
    if (own)
        return std::make_unique<WindowRenderer> (window, juce::Point<int>(), window.getBounds());
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (window);
}
} // namespace

static void BM_CoverViewArea (benchmark::State& state)
{
    const auto way = (Way) state.range (0);
    const bool listClip = state.range (1) != 0;
    const bool own = state.range (2) != 0;
    juce::Image window (juce::Image::ARGB, width + 40, height + 40, true, juce::SoftwareImageType());
    const auto rgb = card (juce::Image::RGB), argb = card (juce::Image::ARGB);
    juce::RectangleList<int> body (juce::Rectangle<int> (0, 0, width, height));
    for (const auto& c : { juce::Rectangle<int> (0, 0, 8, 8), { width - 8, 0, 8, 8 }, { 0, height - 8, 8, 8 }, { width - 8, height - 8, 8, 8 } })
        body.subtract (c);

    for (auto _ : state)
    {
        const auto context = rendererFor (window, own);
        juce::Graphics g (*context);
        g.setOrigin ({ 20, 20 });
        if (listClip)
            g.reduceClipRegion (body);
        else
            g.reduceClipRegion (0, 0, width, height);
        switch (way)
        {
            case blitRgb: g.drawImageAt (rgb, 0, 0); break;
            case blitArgb: g.drawImageAt (argb, 0, 0); break;
            case solid:
                g.setColour (juce::Colour (0xff20242c));
                g.fillRect (0, 0, width, height);
                break;
            case rows:
                for (int y = 0; y < height; ++y)
                {
                    g.setColour (juce::Colour (0xff20242c).interpolatedWith (juce::Colour (0xff15181e), (float) y / height));
                    g.fillRect (0, y, width, 1);
                }
                break;
        }
        benchmark::DoNotOptimize (window.getPixelAt (30, 30));
    }
}
BENCHMARK (BM_CoverViewArea)
    ->ArgsProduct ({ { blitRgb, blitArgb, solid, rows }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "way", "listClip", "own" })
    ->Unit (benchmark::kMicrosecond);

// One RGB card blitted through the clip a view repainting the strips that moved leaves: the whole
// image at once (the framework's renderer cuts everything the clip leaves out of an edge table of the
// whole area; the window's own copies the clip's rows), or one part of the image per strip. Args: the number of 12-px strips (spread over the
// width, each half the height), 0 for the whole area.
static void BM_BlitThroughStrips (benchmark::State& state)
{
    const int strips = (int) state.range (0);
    const bool perStrip = state.range (1) != 0;
    const bool own = state.range (2) != 0;
    juce::Image window (juce::Image::ARGB, width + 40, height + 40, true, juce::SoftwareImageType());
    const auto rgb = card (juce::Image::RGB);
    juce::RectangleList<int> clip;
    if (strips == 0)
        clip.add ({ 0, 0, width, height });
    for (int i = 0; i < strips; ++i)
        clip.add ({ i * width / strips, (i % 3) * height / 6, 12, height / 2 });
    for (auto _ : state)
    {
        const auto context = rendererFor (window, own);
        juce::Graphics g (*context);
        g.setOrigin ({ 20, 20 });
        g.reduceClipRegion (clip);
        if (perStrip && strips > 0)
            for (const auto& r : clip)
            {
                const juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (r);
                g.drawImage (rgb, r.getX(), r.getY(), r.getWidth(), r.getHeight(), r.getX(), r.getY(), r.getWidth(), r.getHeight());
            }
        else
            g.drawImageAt (rgb, 0, 0);
        benchmark::DoNotOptimize (window.getPixelAt (30, 30));
    }
}
BENCHMARK (BM_BlitThroughStrips)->ArgsProduct ({ { 0, 8, 40 }, { 0, 1 }, { 0, 1 } })->ArgNames ({ "strips", "perStrip", "own" })->Unit (benchmark::kMicrosecond);

// BM_BlitThroughStrips with the card's pixels out of the caches, as a view's cached card is when the
// window paints: each frame blits the next of 40 cards (36 MB in all).
static void BM_BlitColdCard (benchmark::State& state)
{
    const int strips = (int) state.range (0);
    const bool own = state.range (1) != 0;
    juce::Image window (juce::Image::ARGB, width + 40, height + 40, true, juce::SoftwareImageType());
    std::vector<juce::Image> cards;
    for (int i = 0; i < 40; ++i)
        cards.push_back (card (juce::Image::RGB));
    juce::RectangleList<int> clip;
    if (strips == 0)
        clip.add ({ 0, 0, width, height });
    for (int i = 0; i < strips; ++i)
        clip.add ({ i * width / strips, (i % 3) * height / 6, 12, height / 2 });
    size_t next = 0;
    for (auto _ : state)
    {
        const auto context = rendererFor (window, own);
        juce::Graphics g (*context);
        g.setOrigin ({ 20, 20 });
        g.reduceClipRegion (clip);
        g.drawImageAt (cards[next], 0, 0);
        next = (next + 1) % cards.size();
        benchmark::DoNotOptimize (window.getPixelAt (30, 30));
    }
}
BENCHMARK (BM_BlitColdCard)->ArgsProduct ({ { 0, 8, 40 }, { 0, 1 } })->ArgNames ({ "strips", "own" })->Unit (benchmark::kMicrosecond);
