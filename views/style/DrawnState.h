#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "views/style/CurrentTheme.h"

// A fingerprint of what a view would draw, built from the values its paint reads, each rounded to a
// step finer than anything the eye can tell apart on screen. A view repaints only when the fingerprint
// differs from that of its last repaint: a still picture (silence, a frozen view) then costs nothing.
// Rounding is by floor, so a value gliding towards a resting point settles on one step for good.
class DrawnState
{
public:
    DrawnState& add (std::uint64_t v) noexcept
    {
        h = (h ^ v) * 0x100000001b3ull;
        h ^= h >> 29;
        return *this;
    }
    DrawnState& add (int v) noexcept { return add ((std::uint64_t) (std::int64_t) v); }
    DrawnState& add (bool v) noexcept { return add ((std::uint64_t) (v ? 1 : 2)); }

    // v in whole steps; every non-finite value reads as one more step beyond the largest.
    DrawnState& add (float v, float step) noexcept
    {
        const double q = std::floor ((double) v / (double) step);
        return add ((std::uint64_t) (std::int64_t) (std::isfinite (q) ? std::fmax (-1.0e15, std::fmin (1.0e15, q)) : 2.0e15));
    }

    DrawnState& add (const float* values, int count, float step) noexcept
    {
        for (int i = 0; i < count; ++i)
            add (values[i], step);
        return *this;
    }

    // The live colours every painter reads.
    DrawnState& addTheme() noexcept
    {
        const auto theme = CurrentTheme::snapshot();
        for (auto c : theme.colours)
            add ((std::uint64_t) c);
        return add (theme.style);
    }

    std::uint64_t value() const noexcept { return h; }

private:
    std::uint64_t h = 0xcbf29ce484222325ull;
};

// Remembers the fingerprint of a view's last repaint.
class RepaintGate
{
public:
    // True, and remembered, when state differs from the last one (or there is none yet).
    bool changed (const DrawnState& state) noexcept
    {
        if (known && state.value() == last)
            return false;
        last = state.value();
        known = true;
        return true;
    }

    // The next update repaints whatever it finds.
    void forget() noexcept { known = false; }

private:
    std::uint64_t last = 0;
    bool known = false;
};
