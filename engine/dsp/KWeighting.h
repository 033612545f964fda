#pragma once

// K-weighting pre-filter of ITU-R BS.1770-4: a high shelf (stage 1) followed by a high-pass (stage 2),
// both designed for the running sample rate by a bilinear transform with the corner pre-warped.
// At 48 kHz both stages reproduce the coefficient table of BS.1770-4.

// One second-order section, coefficients already divided by a0.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

namespace KWeighting
{
    // Analogue parameters of both stages (BS.1770-4 filter, as fitted to its 48 kHz table).
    constexpr double shelfFrequencyHz   = 1681.974450955532;
    constexpr double shelfGainDb        = 3.99984385397;
    constexpr double shelfQ             = 0.7071752369554193;
    constexpr double highPassFrequencyHz = 38.13547087613982;
    constexpr double highPassQ          = 0.5003270373253953;

    // Stage 1: gain 1 at 0 Hz, +3.9998 dB towards Nyquist.
    Biquad designShelf (double sampleRate) noexcept;

    // Stage 2: blocks 0 Hz; at 48 kHz its numerator is exactly 1, -2, 1 as tabulated by the standard.
    Biquad designHighPass (double sampleRate) noexcept;
}
