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
        // Analogue prototype H(s) = s^2 / (s^2 + (w0/Q) s + w0^2); the standard keeps the numerator
        // at 1, -2, 1 after the transform and normalises the denominator only.
        const double pi = 3.14159265358979323846;
        const double k  = std::tan (pi * highPassFrequencyHz / sampleRate);
        const double kq = k / highPassQ;
        const double a0 = 1.0 + kq + k * k;

        Biquad q;
        q.b0 = 1.0;
        q.b1 = -2.0;
        q.b2 = 1.0;
        q.a1 = 2.0 * (k * k - 1.0) / a0;
        q.a2 = (1.0 - kq + k * k) / a0;
        return q;
    }
}
