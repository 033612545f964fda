// Multi-Band colour follows the bands' envelopes: a steady tone keeps one colour through its cycle.
#include "ScopeTestSupport.h"

#include <array>
#include <string>
#include <vector>

namespace
{
struct ToneCase
{
    double hz;
    bool freeScroll;
    float ms;               // "scopeMs"
    int samplesPerFrame = 800; // 60 frames a second at 48 kHz
};

std::ostream& operator<< (std::ostream& os, const ToneCase& c)
{
    return os << c.hz << " Hz, " << c.ms << " ms, " << (c.freeScroll ? "free-run" : "triggered") << ", "
              << c.samplesPerFrame << " samples a frame";
}

class ScopeBandColourTest : public ScopeFixture, public ::testing::WithParamInterface<ToneCase>
{
};

TEST_P (ScopeBandColourTest, ASteadyToneKeepsOneDominantColour)
{
    const auto& c = GetParam();
    set (ParamIds::staticColor, 0.0f);
    set (ParamIds::scopeColorMode, 1.0f); // Multi-Band
    set (ParamIds::scopeFree, c.freeScroll ? 1.0f : 0.0f);
    set (ParamIds::scopeMs, c.ms);
    scope.update();
    const auto empty = render();
    for (int f = 0; f < 60; ++f)
    {
        push (c.samplesPerFrame, sine (c.hz, 0.5f));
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
    EXPECT_EQ (most, dominant[c.hz < 200.0 ? 0 : c.hz < 2000.0 ? 1 : 2]) << "the tone's own band";
    EXPECT_GE ((double) most / pixels, 0.99) << "red " << dominant[0] << ", green " << dominant[1] << ", blue " << dominant[2];
}

// One tone in each band of the 200 Hz / 2 kHz split (and one high in the treble), at scope times from a
// triggered 5 ms to a scrolling 3 s. In free-run at 10 ms a frame brings more samples than the image has
// columns: the rest are skipped, and the band split must not start over from where it stopped.
std::vector<ToneCase> toneCases()
{
    std::vector<ToneCase> cases;
    for (double hz : { 100.0, 1000.0, 5000.0, 8000.0 })
    {
        for (float ms : { 5.0f, 10.0f, 20.0f })
            cases.push_back ({ hz, false, ms });
        for (float ms : { 10.0f, 20.0f, 100.0f, 400.0f, 3000.0f })
            cases.push_back ({ hz, true, ms });
        cases.push_back ({ hz, true, 10.0f, 480 }); // 100 frames a second
        cases.push_back ({ hz, true, 10.0f, 2400 }); // 20 frames a second
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Tones, ScopeBandColourTest, ::testing::ValuesIn (toneCases()),
                          [] (const auto& info)
                          {
                              const auto& c = info.param;
                              return std::to_string ((int) c.hz) + "Hz_" + std::to_string ((int) c.ms) + "ms"
                                     + (c.freeScroll ? "_freeRun" : "_triggered") + "_" + std::to_string (c.samplesPerFrame)
                                     + "PerFrame";
                          });
} // namespace
