/*
 * Tests the focus band split. It checks the coefficients a200 and a2000 at 48 and 44.1 kHz, that
 * each band keeps sines in its region and cuts ones outside it, and that filtering starts from a
 * zero state on every call while the Full band leaves samples as they are.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/dsp/FocusSplit.h"

TEST (FocusSplit, CoefficientsAtCommonRates)
{
    const auto c48 = focusSplitCoefficients (48000.0);
    EXPECT_NEAR (c48.a200, 0.025840f, 1e-6f);
    EXPECT_NEAR (c48.a2000, 0.230335f, 1e-6f);
    const auto c441 = focusSplitCoefficients (44100.0);
    EXPECT_NEAR (c441.a200, 0.028093f, 1e-6f);
    EXPECT_NEAR (c441.a2000, 0.247949f, 1e-6f);
}

namespace
{
double rmsOfTail (const std::vector<float>& v)
{
    double s = 0;
    // Only the second half is measured, after the filters have settled from their zero start.
    const size_t from = v.size() / 2;
    for (size_t i = from; i < v.size(); ++i)
        s += (double) v[i] * v[i];
    return std::sqrt (s / (double) (v.size() - from));
}

std::vector<float> sine (double freq, int n, double fs = 48000.0)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = (float) std::sin (2.0 * M_PI * freq * i / fs);
    return v;
}
} // namespace

// Each band passes its own region and attenuates the others (one-pole slopes, so only roughly).
TEST (FocusSplit, BandsSelectTheirRegion)
{
    struct Case { FocusBand band; double freq; bool passes; };
    const Case cases[] = {
        { FocusBand::Low, 50.0, true }, { FocusBand::Low, 8000.0, false },
        { FocusBand::Mid, 630.0, true }, { FocusBand::Mid, 20.0, false },
        { FocusBand::High, 12000.0, true }, { FocusBand::High, 50.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string ((int) c.band) + " @ " + std::to_string (c.freq));
        auto v = sine (c.freq, 4096);
        splitFocusBand (v.data(), 4096, c.band, 48000.0);
        // Dividing by sqrt(0.5), the RMS of a unit sine, turns the tail RMS into a gain where 1
        // means unchanged.
        const double level = rmsOfTail (v) / std::sqrt (0.5);
        if (c.passes)
            EXPECT_GT (level, 0.5);
        else
            EXPECT_LT (level, 0.15);
    }
}

TEST (FocusSplit, StatesStartAtZeroOnEveryCall)
{
    std::vector<float> a (16, 1.0f), b (16, 1.0f);
    splitFocusBand (a.data(), 16, FocusBand::High, 48000.0);
    splitFocusBand (b.data(), 16, FocusBand::High, 48000.0);
    EXPECT_EQ (a, b);
    // 0.230335 is the 48 kHz a2000 from the first test: the first output depends only on that
    // coefficient and a zero state, so both calls match.
    EXPECT_NEAR (a[0], 1.0f - 0.230335f, 1e-6f) << "a High window starts with almost the whole first sample";

    std::vector<float> full (4, 0.5f);
    splitFocusBand (full.data(), 4, FocusBand::Full, 48000.0);
    EXPECT_EQ (full, std::vector<float> (4, 0.5f));
}
