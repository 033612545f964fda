#pragma once

#include "views/spectrum/FourLanes.h"

// Decibels to power and magnitudes to decibels four values at a time: the spectrum converts every bin
// of every frame both ways, and the library's scalar logarithm and exponential were most of that cost.
// Both stay within a few units of the last place of the library's results (1e-5 dB, 1e-6 relative),
// far below what a pixel or a readout's digit shows. The one-value forms run the same four-lane code,
// so a value comes out the same bits whichever form converts it, and on whichever path (FourLanes.h).

namespace DecibelKernels
{
inline namespace ORVANTA_KERNEL_PATH
{
using namespace FourLanes;

// Natural logarithm of positive, normal, finite values (anything else gives a number of no meaning).
inline Floats ln4 (Floats a) noexcept
{
    const Floats one = splat (1.0f);
    const Ints bitsA = bitsOf (a);
    // a = m 2^e with m in 1..2, then m in sqrt(1/2)..sqrt(2) so that log (m) stays small.
    Ints e = shiftRight<23> (bitsA) - splat (127);
    Floats m = fromBits ((bitsA & splat (0x007fffff)) | bitsOf (one));
    const Ints high = greater (m, splat (1.41421356f));
    m = select (high, m * splat (0.5f), m);
    e = e - high; // the mask is -1 where halved
    const Floats fe = toFloats (e);

    // log (1 + x) for x in -0.29..0.41: x - x^2 / 2 + x^3 P(x), P a minimax polynomial.
    const Floats x = m - one;
    const Floats z = x * x;
    Floats p = splat (7.0376836292e-2f);
    p = p * x + splat (-1.1514610310e-1f);
    p = p * x + splat (1.1676998740e-1f);
    p = p * x + splat (-1.2420140846e-1f);
    p = p * x + splat (1.4249322787e-1f);
    p = p * x + splat (-1.6668057665e-1f);
    p = p * x + splat (2.0000714765e-1f);
    p = p * x + splat (-2.4999993993e-1f);
    p = p * x + splat (3.3333331174e-1f);
    Floats y = (p * x) * z;
    // e ln 2 in two parts (the first exact in float), the small one added while y is small.
    y = y + fe * splat (-2.12194440e-4f);
    y = y - z * splat (0.5f);
    const Floats ln = x + y;
    return ln + fe * splat (0.693359375f);
}

// 20 log10 (a), floored at -120 dB; zero, negative, NaN and anything at or below 1e-6 read as the floor,
// infinity as infinity.
inline Floats magnitudeToDb4 (Floats a) noexcept
{
    const Floats ln = ln4 (a);
    const Floats floorDb = splat (-120.0f);
    const Floats db = max (ln * splat (8.68588964f), floorDb); // 20 / ln 10
    const Floats infinity = splat (__builtin_huge_valf());
    const Ints live = greater (a, splat (1.0e-6f)); // false for NaN
    const Floats level = select (live, db, floorDb);
    return select (equal (a, infinity), infinity, level);
}

// 10^(db / 10): 0 below about -379 dB, infinity above about +382 dB and for infinity, NaN for NaN.
inline Floats dbToPower4 (Floats db) noexcept
{
    // 2^y with y = db log2 (10) / 10, split into the nearest integer n and f in -0.5..0.5.
    const Floats y = db * splat (0.332192809f);
    const Ints tooLow = less (y, splat (-125.0f));
    const Ints tooHigh = greater (y, splat (127.0f));
    const Ints notANumber = isNaN (y);
    const Floats inRange = min (max (y, splat (-125.0f)), splat (127.0f)); // NaN: -125, replaced below
    const Floats shifter = splat (12582912.0f); // 1.5 2^23: adding it rounds to the nearest integer
    const Floats n = (inRange + shifter) - shifter;
    const Floats f = inRange - n;

    // 2^f by its series to the seventh power: under 1e-8 relative for |f| <= 0.5.
    Floats p = splat (1.5252734e-5f);
    p = p * f + splat (1.5403530e-4f);
    p = p * f + splat (1.3333558e-3f);
    p = p * f + splat (9.6181291e-3f);
    p = p * f + splat (5.5504109e-2f);
    p = p * f + splat (2.4022651e-1f);
    p = p * f + splat (6.9314718e-1f);
    p = p * f + splat (1.0f);

    // Times 2^n, by adding n to the exponent (p lies in 0.7..1.5, n in -125..127).
    const Floats power = fromBits (bitsOf (p) + shiftLeft<23> (truncate (n)));
    const Floats infinity = splat (__builtin_huge_valf());
    Floats r = select (tooLow, splat (0.0f), power);
    r = select (tooHigh, infinity, r);
    return select (notANumber, db, r);
}

inline float magnitudeToDb (float a) noexcept { return first (magnitudeToDb4 (splat (a))); }

// 10 log10 (p) for p above 1e-12 (and finite as a float), else -120 dB (infinity and beyond the float
// range: the library's).
inline float powerToDb (double p) noexcept
{
    if (! (p > 1.0e-12))
        return -120.0f;
    const auto x = (float) p;
    if (! (x < __builtin_huge_valf()))
        return (float) (10.0 * __builtin_log10 (p));
    return first (ln4 (splat (x)) * splat (4.34294482f)); // 10 / ln 10
}
inline float dbToPower (float db) noexcept { return first (dbToPower4 (splat (db))); }

// The same over n values (in and out may be the same array).
template <Floats (*four) (Floats) noexcept, float (*one) (float) noexcept>
inline void convertBlock (const float* in, float* out, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        store (out + i, four (load (in + i)));
    for (; i < n; ++i)
        out[i] = one (in[i]);
}

inline void magnitudesToDb (const float* in, float* out, int n) noexcept
{
    convertBlock<magnitudeToDb4, magnitudeToDb> (in, out, n);
}

inline void dbToPowers (const float* in, float* out, int n) noexcept
{
    convertBlock<dbToPower4, dbToPower> (in, out, n);
}

// dbToPowers, taking knownPower[i] wherever db[i] equals knownDb[i] (knownPower holds the powers of
// knownDb).
inline void dbToPowersKeeping (const float* db, const float* knownDb, const float* knownPower, float* out, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Floats levels = load (db + i);
        store (out + i, select (equal (levels, load (knownDb + i)), load (knownPower + i), dbToPower4 (levels)));
    }
    for (; i < n; ++i)
        out[i] = db[i] == knownDb[i] ? knownPower[i] : dbToPower (db[i]);
}
} // namespace ORVANTA_KERNEL_PATH
} // namespace DecibelKernels
