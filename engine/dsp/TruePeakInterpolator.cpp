/*
 * Computes the true-peak filter's coefficients. besselI0 sums the I0 power series until a term
 * drops below 1e-14 of the sum, with at most 29 terms. buildTaps multiplies a Kaiser window by a
 * sinc shifted a quarter sample per phase, then scales each phase so its taps sum to one.
 */
#include "engine/dsp/TruePeakInterpolator.h"

#include <cmath>

double TruePeakInterpolator::besselI0 (double x) noexcept
{
    double sum = 1.0, term = 1.0;
    const double xSquare = x * x;

    for (int k = 1; k <= 29; ++k)
    {
        term = term * xSquare / (4.0 * k * k);
        sum += term;

        if (term < sum * 1e-14)
            break;
    }

    return sum;
}

void TruePeakInterpolator::buildTaps() noexcept
{
    const double pi = 3.14159265358979323846;
    const double beta = 9.0;
    const double i0Beta = besselI0 (beta);

    for (int p = 0; p < numPhases; ++p)
    {
        double sum = 0.0;

        for (int j = 0; j < numTaps; ++j)
        {
            const double u = 2.0 * j / (numTaps - 1) - 1.0;
            const double window = besselI0 (beta * std::sqrt (std::fmax (0.0, 1.0 - u * u))) / i0Beta;
            // Tap 5 is the centre. For phase 0, t is an integer, so every sinc is 0 except tap 5's
            // 1, and that phase passes the raw sample through.
            const double t = (j - 5) - 0.25 * p;
            const double sinc = std::fabs (t) < 1e-9 ? 1.0 : std::sin (pi * t) / (pi * t);
            taps[p][j] = window * sinc;
            sum += taps[p][j];
        }

        if (sum != 0.0)
            for (int j = 0; j < numTaps; ++j)
                taps[p][j] /= sum;
    }
}
