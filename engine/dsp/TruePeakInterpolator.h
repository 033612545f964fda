#pragma once

// 4x oversampling peak interpolator for the true-peak measurement of ITU-R BS.1770-4:
// 4 phases of 12 taps, a Kaiser-windowed (beta 9) sinc, each phase normalised to unity gain at 0 Hz.
// Framework-free; holds the taps only: the meter runs the filter inside its per-sample loop.
class TruePeakInterpolator
{
public:
    static constexpr int numPhases = 4;
    static constexpr int numTaps = 12;
    static constexpr int historyLength = numTaps - 1; // raw samples kept from one call to the next

    // Modified Bessel function of the first kind, order 0, by its power series.
    static double besselI0 (double x) noexcept;

    void buildTaps() noexcept;
    double tap (int phase, int index) const noexcept { return taps[phase][index]; }

private:
    double taps[numPhases][numTaps] {};
};
