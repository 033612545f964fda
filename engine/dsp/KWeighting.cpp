#include "engine/dsp/KWeighting.h"

#include <cmath>

namespace KWeighting
{
    Biquad designShelf (double sampleRate) noexcept
    {
        // Analogue prototype H(s) = (Vh s^2 + Vb (w0/Q) s + w0^2) / (s^2 + (w0/Q) s + w0^2).
        // The standard's zeros sit marginally off the poles' Q: its mid-band numerator term is
        // Vh^0.49966677 rather than the textbook sqrt(Vh); only this reproduces the 48 kHz table to 1e-12.
        const double pi = 3.14159265358979323846;
        const double k  = std::tan (pi * shelfFrequencyHz / sampleRate);
        const double vh = std::pow (10.0, shelfGainDb / 20.0);
        const double vb = std::pow (vh, 0.4996667741545416);
        const double kq = k / shelfQ;
        const double a0 = 1.0 + kq + k * k;

        Biquad q;
        q.b0 = (vh + vb * kq + k * k) / a0;
        q.b1 = 2.0 * (k * k - vh) / a0;
        q.b2 = (vh - vb * kq + k * k) / a0;
        q.a1 = 2.0 * (k * k - 1.0) / a0;
        q.a2 = (1.0 - kq + k * k) / a0;
        return q;
    }

    Biquad designHighPass (double sampleRate) noexcept
    {
        // Analogue prototype H(s) = g s^2 / (s^2 + (w0/Q) s + w0^2). The standard tabulates the numerator
        // as 1, -2, 1 at 48 kHz, which makes g = a0 at 48 kHz (a passband gain of about +0.04 dB);
        // keeping that g at every rate gives the 48 kHz response everywhere, not a rate-dependent gain.
        const double pi = 3.14159265358979323846;
        auto denominatorScale = [pi] (double rate)
        {
            const double k = std::tan (pi * highPassFrequencyHz / rate);
            return 1.0 + k / highPassQ + k * k;
        };

        const double k  = std::tan (pi * highPassFrequencyHz / sampleRate);
        const double a0 = denominatorScale (sampleRate);
        const double g  = denominatorScale (48000.0) / a0;

        Biquad q;
        q.b0 = g;
        q.b1 = -2.0 * g;
        q.b2 = g;
        q.a1 = 2.0 * (k * k - 1.0) / a0;
        q.a2 = (1.0 - k / highPassQ + k * k) / a0;
        return q;
    }
}
