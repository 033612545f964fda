// The scrolling picture across a re-layout (window resize, splitter drag, MINI/FULL): at the same time
// scale the trace after the resize is the trace before, drawn at the new size, not a blank that
// refills over the window.
#include <gtest/gtest.h>

#include "ScopeTestSupport.h"

namespace
{
struct Column
{
    float extent;      // the bar's top above the centre line, in full-scale units
    juce::Colour core; // the pixel on the centre line
};

// The image's columns, oldest first, as paint shows them.
std::vector<Column> columnsOf (const ScopeComponent& scope)
{
    const int w = scope.getImageWidth(), h = scope.getImageHeight();
    const juce::Image::BitmapData data (const_cast<juce::Image&> (scope.getImage()), juce::Image::BitmapData::readOnly);
    std::vector<Column> out;
    for (int i = 0; i < w; ++i)
    {
        const int x = (scope.getWriteColumn() + i) % w;
        int top = h / 2;
        while (top > 0 && data.getPixelColour (x, top - 1) != CurrentTheme::background)
            --top;
        out.push_back ({ ((float) h * 0.5f - (float) top) / ((float) h * 0.46f), data.getPixelColour (x, h / 2) });
    }
    return out;
}

struct Resize
{
    const char* name;
    int width, height;
};

const Resize resizes[] = {
    { "Shorter", 542, 180 }, { "Taller", 542, 400 },  { "Narrower", 300, 253 },
    { "Wider", 900, 253 },   { "StripCard", 423, 154 },
};

class ScopeRelayout : public ScopeFixture, public ::testing::WithParamInterface<Resize>
{
protected:
    // A 1 kHz tone whose amplitude rises and falls once over the 3-s window (144000 samples).
    static float swell (double t)
    {
        const double amplitude = 0.15 + 0.7 * (0.5 - 0.5 * std::cos (2.0 * M_PI * t / 144000.0));
        return (float) (amplitude * std::sin (2.0 * M_PI * 1000.0 * t / fs));
    }
};
} // namespace

TEST_P (ScopeRelayout, TraceAfterAResizeIsTheTraceBefore)
{
    set (ParamIds::scopeFree, 1.0f);
    for (int frame = 0; frame < 200; ++frame) // more than the window, one frame at a time
    {
        push (800, swell);
        scope.update();
    }
    const auto before = columnsOf (scope);
    const int oldW = scope.getImageWidth();
    const int window = scope.getWindowSamples();

    scope.setSize (GetParam().width, GetParam().height);
    scope.update(); // no new samples: only the re-layout
    ASSERT_EQ (scope.getWindowSamples(), window) << "same time scale";
    const auto after = columnsOf (scope);
    const int newW = scope.getImageWidth();
    ASSERT_EQ ((int) after.size(), newW);
    ASSERT_GT (newW, 0);

    const float pixel = 1.0f / (0.46f * (float) std::min (scope.getImageHeight(), 219));
    for (int j = 0; j < newW; ++j)
    {
        // The same moment of the window: the old column at the same fraction of the width.
        const int i = juce::jlimit (0, oldW - 1, (int) (((double) j + 0.5) * oldW / newW));
        SCOPED_TRACE ("column " + std::to_string (j) + " of " + std::to_string (newW) + ", was " + std::to_string (i));
        const float slope = 0.7f * (float) M_PI / (float) oldW; // the swell's steepest change per old column
        ASSERT_NEAR (after[(size_t) j].extent, before[(size_t) i].extent, 2.5f * pixel + 1.5f * slope * std::max (1.0f, (float) oldW / newW));
        if (j > newW / 8) // the band envelopes have settled
        {
            const auto a = after[(size_t) j].core, b = before[(size_t) i].core;
            ASSERT_NEAR (a.getRed(), b.getRed(), 12);
            ASSERT_NEAR (a.getGreen(), b.getGreen(), 12);
            ASSERT_NEAR (a.getBlue(), b.getBlue(), 12);
        }
    }

    // And it scrolls on from there: the next frame adds columns at the right.
    push (800, swell);
    scope.update();
    EXPECT_GT (scope.getColumnsDrawnLastFrame(), 0);
}

INSTANTIATE_TEST_SUITE_P (Sizes, ScopeRelayout, ::testing::ValuesIn (resizes),
                          [] (const auto& info) { return std::string (info.param.name); });
