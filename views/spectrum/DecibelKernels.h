#pragma once

#include <emmintrin.h>

// Decibels to power and magnitudes to decibels four values at a time: the spectrum converts every bin
// of every frame both ways, and the library's scalar logarithm and exponential were most of that cost.
// Both stay within a few units of the last place of the library's results (1e-5 dB, 1e-6 relative),
// far below what a pixel or a readout's digit shows. The one-value forms run the same four-lane code,
// so a value comes out the same bits whichever form converts it.
namespace DecibelKernels
{
// Natural logarithm of positive, normal, finite values (anything else gives a number of no meaning).
inline __m128 ln4 (__m128 a) noexcept
{
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128i bitsA = _mm_castps_si128 (a);
    // a = m 2^e with m in 1..2, then m in sqrt(1/2)..sqrt(2) so that log (m) stays small.
    __m128i e = _mm_sub_epi32 (_mm_srli_epi32 (bitsA, 23), _mm_set1_epi32 (127));
    __m128 m = _mm_or_ps (_mm_castsi128_ps (_mm_and_si128 (bitsA, _mm_set1_epi32 (0x007fffff))), one);
    const __m128 high = _mm_cmpgt_ps (m, _mm_set1_ps (1.41421356f));
    m = _mm_or_ps (_mm_and_ps (high, _mm_mul_ps (m, _mm_set1_ps (0.5f))), _mm_andnot_ps (high, m));
    e = _mm_sub_epi32 (e, _mm_castps_si128 (high)); // the mask is -1 where halved
    const __m128 fe = _mm_cvtepi32_ps (e);

    // log (1 + x) for x in -0.29..0.41: x - x^2 / 2 + x^3 P(x), P a minimax polynomial.
    const __m128 x = _mm_sub_ps (m, one);
    const __m128 z = _mm_mul_ps (x, x);
    __m128 p = _mm_set1_ps (7.0376836292e-2f);
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (-1.1514610310e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (1.1676998740e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (-1.2420140846e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (1.4249322787e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (-1.6668057665e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (2.0000714765e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (-2.4999993993e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (3.3333331174e-1f));
    __m128 y = _mm_mul_ps (_mm_mul_ps (p, x), z);
    // e ln 2 in two parts (the first exact in float), the small one added while y is small.
    y = _mm_add_ps (y, _mm_mul_ps (fe, _mm_set1_ps (-2.12194440e-4f)));
    y = _mm_sub_ps (y, _mm_mul_ps (z, _mm_set1_ps (0.5f)));
    const __m128 ln = _mm_add_ps (x, y);
    return _mm_add_ps (ln, _mm_mul_ps (fe, _mm_set1_ps (0.693359375f)));
}

// 20 log10 (a), floored at -120 dB; zero, negative, NaN and anything at or below 1e-6 read as the floor,
// infinity as infinity.
inline __m128 magnitudeToDb4 (__m128 a) noexcept
{
    const __m128 ln = ln4 (a);
    const __m128 floorDb = _mm_set1_ps (-120.0f);
    const __m128 db = _mm_max_ps (_mm_mul_ps (ln, _mm_set1_ps (8.68588964f)), floorDb); // 20 / ln 10
    const __m128 infinity = _mm_set1_ps (__builtin_huge_valf());
    const __m128 live = _mm_cmpgt_ps (a, _mm_set1_ps (1.0e-6f)); // false for NaN
    const __m128 isInf = _mm_cmpeq_ps (a, infinity);
    const __m128 level = _mm_or_ps (_mm_and_ps (live, db), _mm_andnot_ps (live, floorDb));
    return _mm_or_ps (_mm_and_ps (isInf, infinity), _mm_andnot_ps (isInf, level));
}

// 10^(db / 10): 0 below about -379 dB, infinity above about +382 dB and for infinity, NaN for NaN.
inline __m128 dbToPower4 (__m128 db) noexcept
{
    // 2^y with y = db log2 (10) / 10, split into the nearest integer n and f in -0.5..0.5.
    const __m128 y = _mm_mul_ps (db, _mm_set1_ps (0.332192809f));
    const __m128 tooLow = _mm_cmplt_ps (y, _mm_set1_ps (-125.0f));
    const __m128 tooHigh = _mm_cmpgt_ps (y, _mm_set1_ps (127.0f));
    const __m128 notANumber = _mm_cmpunord_ps (y, y);
    const __m128 inRange = _mm_min_ps (_mm_max_ps (y, _mm_set1_ps (-125.0f)), _mm_set1_ps (127.0f)); // NaN: 127
    const __m128 shifter = _mm_set1_ps (12582912.0f); // 1.5 2^23: adding it rounds to the nearest integer
    const __m128 n = _mm_sub_ps (_mm_add_ps (inRange, shifter), shifter);
    const __m128 f = _mm_sub_ps (inRange, n);

    // 2^f by its series to the seventh power: under 1e-8 relative for |f| <= 0.5.
    __m128 p = _mm_set1_ps (1.5252734e-5f);
    p = _mm_add_ps (_mm_mul_ps (p, f), _mm_set1_ps (1.5403530e-4f));
    p = _mm_add_ps (_mm_mul_ps (p, f), _mm_set1_ps (1.3333558e-3f));
    p = _mm_add_ps (_mm_mul_ps (p, f), _mm_set1_ps (9.6181291e-3f));
    p = _mm_add_ps (_mm_mul_ps (p, f), _mm_set1_ps (5.5504109e-2f));
    p = _mm_add_ps (_mm_mul_ps (p, f), _mm_set1_ps (2.4022651e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, f), _mm_set1_ps (6.9314718e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, f), _mm_set1_ps (1.0f));

    // Times 2^n, by adding n to the exponent (p lies in 0.7..1.5, n in -125..127).
    const __m128i shift = _mm_slli_epi32 (_mm_cvttps_epi32 (n), 23);
    const __m128 power = _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (p), shift));
    const __m128 infinity = _mm_set1_ps (__builtin_huge_valf());
    __m128 r = _mm_andnot_ps (tooLow, power);
    r = _mm_or_ps (_mm_and_ps (tooHigh, infinity), _mm_andnot_ps (tooHigh, r));
    return _mm_or_ps (_mm_and_ps (notANumber, db), _mm_andnot_ps (notANumber, r));
}

inline float magnitudeToDb (float a) noexcept { return _mm_cvtss_f32 (magnitudeToDb4 (_mm_set1_ps (a))); }

// 10 log10 (p) for p above 1e-12 (and finite as a float), else -120 dB (infinity and beyond the float
// range: the library's).
inline float powerToDb (double p) noexcept
{
    if (! (p > 1.0e-12))
        return -120.0f;
    const auto x = (float) p;
    if (! (x < __builtin_huge_valf()))
        return (float) (10.0 * __builtin_log10 (p));
    return _mm_cvtss_f32 (_mm_mul_ps (ln4 (_mm_set_ss (x)), _mm_set_ss (4.34294482f))); // 10 / ln 10
}
inline float dbToPower (float db) noexcept { return _mm_cvtss_f32 (dbToPower4 (_mm_set1_ps (db))); }

// The same over n values (in and out may be the same array).
template <__m128 (*four) (__m128) noexcept, float (*one) (float) noexcept>
inline void convertBlock (const float* in, float* out, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (out + i, four (_mm_loadu_ps (in + i)));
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
} // namespace DecibelKernels
