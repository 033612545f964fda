// Multi-Band colour follows the bands' envelopes: a steady tone keeps one colour through its cycle.
#include "ScopeTestSupport.h"

#include <array>
#include <string>

namespace
{
struct ToneCase
{
    double hz;
    bool freeScroll;
};

class ScopeBandColourTest : public ScopeFixture, public ::testing::WithParamInterface<ToneCase>
{
};

TEST_P (ScopeBandColourTest, ASteadyToneKeepsOneDominantColour)
{
    const auto& c = GetParam();
    set (ParamIds::staticColor, 0.0f);
    set (ParamIds::scopeColorMode, 1.0f); // Multi-Band
    set (ParamIds::scopeFree, c.freeScroll ? 1.0f : 0.0f);
    set (ParamIds::scopeMs, c.freeScroll ? 400.0f : 20.0f);
    scope.update();
    const auto empty = render();
    for (int f = 0; f < 60; ++f)
    {
        push (800, sine (c.hz, 0.5f));
        scope.update();
    }
    const auto traced = render();

    std::array<int, 3> dominant {};
    int pixels = 0;
    for (int y = 26; y < traced.getHeight() - 8; ++y)
        for (int x = 8; x < traced.getWidth() - 8; ++x)
        {
            const auto p = traced.getPixelAt (x, y), q = empty.getPixelAt (x, y);
            const int r = p.getRed() - q.getRed(), g = p.getGreen() - q.getGreen(), b = p.getBlue() - q.getBlue();
            if (std::max ({ r, g, b }) < 40)
                continue; // not the trace, or its faint anti-aliased edge
            ++pixels;
            ++dominant[(size_t) (r >= g && r >= b ? 0 : g >= b ? 1 : 2)];
        }
    ASSERT_GT (pixels, 200);
    const int most = *std::max_element (dominant.begin(), dominant.end());
    EXPECT_GE ((double) most / pixels, 0.95) << "red " << dominant[0] << ", green " << dominant[1] << ", blue " << dominant[2];
}

INSTANTIATE_TEST_SUITE_P (Tones, ScopeBandColourTest,
                          ::testing::Values (ToneCase { 100.0, false }, ToneCase { 8000.0, false }, ToneCase { 100.0, true },
                                             ToneCase { 8000.0, true }),
                          [] (const auto& info)
                          { return std::to_string ((int) info.param.hz) + (info.param.freeScroll ? "Hz_scrolling" : "Hz_triggered"); });
} // namespace
