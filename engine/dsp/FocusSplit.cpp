/*
 * Runs both one-pole low-passes through the window in place and forms the chosen band from their
 * outputs sample by sample.
 */
#include "engine/dsp/FocusSplit.h"

#include <cmath>

FocusSplitCoefficients focusSplitCoefficients (double fs) noexcept
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    // At 48 kHz, a200 = 1 - exp(-2π·200/48000) ≈ 0.0258.
    return { (float) (1.0 - std::exp (-twoPi * 200.0 / fs)), (float) (1.0 - std::exp (-twoPi * 2000.0 / fs)) };
}

void splitFocusBand (float* x, int n, FocusBand band, double fs) noexcept
{
    if (band == FocusBand::Full || x == nullptr)
        return;

    const auto c = focusSplitCoefficients (fs);
    float lp200 = 0.0f, lp2000 = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        // Taken before x[i] is overwritten, so both filters always run on the unsplit input.
        const float s = x[i];
        lp200 += (s - lp200) * c.a200;
        lp2000 += (s - lp2000) * c.a2000;

        switch (band)
        {
            case FocusBand::Low: x[i] = lp200; break;
            case FocusBand::Mid: x[i] = lp2000 - lp200; break;
            case FocusBand::Full:
            case FocusBand::High:
            default: x[i] = s - lp2000; break;
        }
    }
}
