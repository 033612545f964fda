/*
 * Implements the scope's stateless helpers, so they can be called in any order. The window length
 * feeds the free-scroll test and the per-column rates, which planColumns uses to turn a ring
 * counter difference into columns to draw. The band envelope helpers derive a per-sample release
 * and a warm-up length from one time constant.
 */
#include "views/scope/ScopeMaths.h"

#include <algorithm>
#include <cmath>

namespace ScopeMaths
{
int windowSamples (double ms, double sampleRate, double zoom) noexcept
{
    // Example: 10 ms at 48000 Hz with zoom 2 gives 10 × 48000 / 1000 / 2 = 240 samples.
    const double n = ms * sampleRate / 1000.0 / zoom;
    if (! (n > (double) minWindowSamples)) // also catches NaN from a zero zoom or rate
        return minWindowSamples;
    if (n >= (double) maxWindowSamples)
        return maxWindowSamples;
    return (int) n;
}

bool usesImage (bool freeRun, int n, int componentWidth) noexcept
{
    // With the width clamped to 1, a zero or negative width compares N against 2.
    return freeRun || n > 2 * std::max (componentWidth, 1);
}

int plotWidth (int componentWidth) noexcept { return std::max (componentWidth - 16, 0); }

int plotHeight (int componentHeight) noexcept { return std::max (std::max (componentHeight - 16, 0) - 18, 0); }

int imageHeight (int ph, bool showPeakHistory) noexcept
{
    if (! showPeakHistory)
        return ph;
    // Example: ph = 100 gives a 24-row strip and 76 image rows; the min keeps the result
    // non-negative.
    const int strip = roundHalfEven (0.24 * ph);
    return ph - std::min (ph, strip);
}

int findRisingCrossing (const float* mix, int searchEnd) noexcept
{
    // Starts at 1 so mix[i - 1] exists; the not-found result 0 is also a valid start index.
    for (int i = 1; i < searchEnd; ++i)
        if (mix[i - 1] <= 0.0f && mix[i] > 0.0f)
            return i;
    return 0;
}

float crossingFraction (float before, float after) noexcept
{
    if (! (before <= 0.0f && after > 0.0f))
        return 0.0f;
    // Linear interpolation of the zero: before = -1, after = 3 gives -1 / -4 = 0.25 of the step.
    return std::clamp (before / (before - after), 0.0f, 1.0f);
}

double samplesPerColumn (int n, int imageWidth) noexcept
{
    // Example: N = 2000 over W = 500 gives 4; a window narrower than the image gives 1.
    return std::max ((double) n / (double) std::max (imageWidth, 1), 1.0);
}

int samplesAnalysedPerColumn (double f) noexcept
{
    return std::max ((int) std::round (f), 1);
}

ColumnPlan planColumns (double pending, uint32_t delta, int ringCapacity, double f, int imageWidth) noexcept
{
    ColumnPlan plan;
    // A difference larger than the ring means those samples were overwritten, so the plan draws
    // nothing and resets pending to 0.
    if ((int64_t) delta > (int64_t) ringCapacity)
    {
        plan.dropped = true;
        return plan;
    }

    plan.pending = pending + (double) delta;
    // Example: pending 1.5, delta 10, f 4 gives 11.5 / 4, which is 2 columns, leaving 3.5 samples.
    const int due = (int) (plan.pending / f);
    if (due <= 0)
        return plan;

    // A backlog wider than the image redraws all of it, and the remainder is discarded instead of
    // carried over.
    if (due > imageWidth)
    {
        plan.columns = imageWidth;
        plan.pending = 0.0;
    }
    else
    {
        plan.columns = due;
        plan.pending -= due * f;
    }
    return plan;
}

float rowCoverage (int row, float y0, float y1) noexcept
{
    const float top = (float) row, bottom = (float) (row + 1);
    if (bottom <= y0 || y1 <= top)
        return 0.0f;
    // Example: row 3 and bar 2.5..3.25 give min(3.25, 4) - max(2.5, 3) = 0.25.
    const float c = std::min (y1, bottom) - std::max (y0, top);
    return c < 0.0f ? 0.0f : std::min (c, 1.0f);
}

float onePoleCoefficient (double cutoffHz, double sampleRate) noexcept
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    return (float) (1.0 - std::exp (-twoPi * cutoffHz / sampleRate));
}

int roundHalfEven (double v) noexcept
{
    // nearbyint follows the current rounding mode, which is half-to-even by default.
    return (int) std::nearbyint (v);
}

float bandEnvelopeRelease (float antiFlicker, double sampleRate) noexcept
{
    const double samples = bandEnvelopeSeconds (antiFlicker) * std::max (sampleRate, 1.0);
    return (float) (1.0 - std::exp (-1.0 / samples));
}

int bandWarmUpSamples (bool stateValid, int64_t gap, float antiFlicker, double sampleRate) noexcept
{
    // Three time constants: at 48000 Hz with no anti-flicker this is about 3 × 0.03 × 48000 = 4320
    // samples, and a valid state uses the gap bounded by it.
    const auto most = (int64_t) std::ceil (3.0 * bandEnvelopeSeconds (antiFlicker) * std::clamp (sampleRate, 1.0, 768000.0));
    return (int) (stateValid ? std::clamp<int64_t> (gap, 0, most) : most);
}

void holdEnvelope (float* v, int n, float decay) noexcept
{
    float e = 0.0f;
    // The backward pass spreads each peak to earlier samples and the forward pass spreads it to
    // later ones, giving the max of |v[j]| × decay^|i - j|.
    for (int i = n - 1; i >= 0; --i)
    {
        e = std::max (std::abs (v[i]), e * decay);
        v[i] = e;
    }
    e = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        e = std::max (v[i], e * decay);
        v[i] = e;
    }
}
}
