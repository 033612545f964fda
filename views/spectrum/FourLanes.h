#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Four float lanes and four 32-bit integer lanes, with the operations the spectrum's kernels are written
// in: SSE2 registers on x86; plain arrays worked lane by lane on any other processor, or everywhere when
// ORVANTA_PORTABLE_KERNELS is defined. The two give the same bits. Every operation is one IEEE single-
// precision (or exact integer) operation per lane; the ones whose SSE2 instruction has a rule of its own
// for NaN or an out-of-range value (min, max, conversion to an integer) follow that rule in the plain form.
// On a processor with fused multiply-add the build keeps the compiler from fusing (-ffp-contract=off).
//
// Masks are integer lanes with every bit set where true. Everything built on these lives in the inline
// namespace ORVANTA_KERNEL_PATH (sse2 or portable), so a test can hold both builds of a kernel at once.
#if defined(__SSE2__) && ! defined(ORVANTA_PORTABLE_KERNELS)
    #define ORVANTA_SSE2_KERNELS 1
    #define ORVANTA_KERNEL_PATH sse2
    #include <emmintrin.h>
#else
    #define ORVANTA_SSE2_KERNELS 0
    #define ORVANTA_KERNEL_PATH portable
#endif

namespace FourLanes
{
inline namespace ORVANTA_KERNEL_PATH
{
#if ORVANTA_SSE2_KERNELS
struct Floats
{
    __m128 v;
};
struct Ints
{
    __m128i v;
};

inline Floats splat (float x) noexcept { return { _mm_set1_ps (x) }; }
inline Ints splat (std::int32_t x) noexcept { return { _mm_set1_epi32 (x) }; }
inline Ints zeroToThree() noexcept { return { _mm_setr_epi32 (0, 1, 2, 3) }; }
inline Floats load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
inline void store (float* p, Floats a) noexcept { _mm_storeu_ps (p, a.v); }
inline void store (std::int32_t* p, Ints a) noexcept { _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), a.v); }
inline float first (Floats a) noexcept { return _mm_cvtss_f32 (a.v); }

inline Floats operator+ (Floats a, Floats b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline Floats operator- (Floats a, Floats b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline Floats operator* (Floats a, Floats b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline Floats sqrt (Floats a) noexcept { return { _mm_sqrt_ps (a.v) }; }
// a < b ? a : b, and a > b ? a : b: the second operand where either is NaN.
inline Floats min (Floats a, Floats b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
inline Floats max (Floats a, Floats b) noexcept { return { _mm_max_ps (a.v, b.v) }; }

inline Ints operator+ (Ints a, Ints b) noexcept { return { _mm_add_epi32 (a.v, b.v) }; }
inline Ints operator- (Ints a, Ints b) noexcept { return { _mm_sub_epi32 (a.v, b.v) }; }
inline Ints operator& (Ints a, Ints b) noexcept { return { _mm_and_si128 (a.v, b.v) }; }
inline Ints operator| (Ints a, Ints b) noexcept { return { _mm_or_si128 (a.v, b.v) }; }
inline Ints andNot (Ints a, Ints b) noexcept { return { _mm_andnot_si128 (a.v, b.v) }; } // ~a & b
template <int n> Ints shiftLeft (Ints a) noexcept { return { _mm_slli_epi32 (a.v, n) }; }
template <int n> Ints shiftRight (Ints a) noexcept { return { _mm_srli_epi32 (a.v, n) }; } // zeros in from the top

inline Ints less (Floats a, Floats b) noexcept { return { _mm_castps_si128 (_mm_cmplt_ps (a.v, b.v)) }; }
inline Ints greater (Floats a, Floats b) noexcept { return { _mm_castps_si128 (_mm_cmpgt_ps (a.v, b.v)) }; }
inline Ints equal (Floats a, Floats b) noexcept { return { _mm_castps_si128 (_mm_cmpeq_ps (a.v, b.v)) }; }
inline Ints notGreaterOrEqual (Floats a, Floats b) noexcept { return { _mm_castps_si128 (_mm_cmpnge_ps (a.v, b.v)) }; }
inline Ints isNaN (Floats a) noexcept { return { _mm_castps_si128 (_mm_cmpunord_ps (a.v, a.v)) }; }
inline Ints equal (Ints a, Ints b) noexcept { return { _mm_cmpeq_epi32 (a.v, b.v) }; }
inline bool any (Ints mask) noexcept { return _mm_movemask_epi8 (mask.v) != 0; }

inline Floats select (Ints mask, Floats a, Floats b) noexcept
{
    const __m128 m = _mm_castsi128_ps (mask.v);
    return { _mm_or_ps (_mm_and_ps (m, a.v), _mm_andnot_ps (m, b.v)) };
}

inline Floats toFloats (Ints a) noexcept { return { _mm_cvtepi32_ps (a.v) }; }
// Towards zero; out of range and NaN give the lowest integer.
inline Ints truncate (Floats a) noexcept { return { _mm_cvttps_epi32 (a.v) }; }
inline Ints bitsOf (Floats a) noexcept { return { _mm_castps_si128 (a.v) }; }
inline Floats fromBits (Ints a) noexcept { return { _mm_castsi128_ps (a.v) }; }
#else
struct Floats
{
    float v[4];
};
struct Ints
{
    std::int32_t v[4];
};

template <typename Out, typename Fn>
inline Out eachLane (Fn&& fn) noexcept
{
    return { { fn (0), fn (1), fn (2), fn (3) } };
}
// Integer lanes wrap around as the processor's do (no signed overflow).
inline std::int32_t wrap (std::uint32_t x) noexcept
{
    std::int32_t r;
    std::memcpy (&r, &x, sizeof r);
    return r;
}
inline std::int32_t maskOf (bool b) noexcept { return b ? -1 : 0; }

inline Floats splat (float x) noexcept { return { { x, x, x, x } }; }
inline Ints splat (std::int32_t x) noexcept { return { { x, x, x, x } }; }
inline Ints zeroToThree() noexcept { return { { 0, 1, 2, 3 } }; }
inline Floats load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
inline void store (float* p, Floats a) noexcept { std::memcpy (p, a.v, sizeof a.v); }
inline void store (std::int32_t* p, Ints a) noexcept { std::memcpy (p, a.v, sizeof a.v); }
inline float first (Floats a) noexcept { return a.v[0]; }

inline Floats operator+ (Floats a, Floats b) noexcept { return eachLane<Floats> ([&] (int i) { return a.v[i] + b.v[i]; }); }
inline Floats operator- (Floats a, Floats b) noexcept { return eachLane<Floats> ([&] (int i) { return a.v[i] - b.v[i]; }); }
inline Floats operator* (Floats a, Floats b) noexcept { return eachLane<Floats> ([&] (int i) { return a.v[i] * b.v[i]; }); }
inline Floats sqrt (Floats a) noexcept { return eachLane<Floats> ([&] (int i) { return std::sqrt (a.v[i]); }); }
inline Floats min (Floats a, Floats b) noexcept { return eachLane<Floats> ([&] (int i) { return a.v[i] < b.v[i] ? a.v[i] : b.v[i]; }); }
inline Floats max (Floats a, Floats b) noexcept { return eachLane<Floats> ([&] (int i) { return a.v[i] > b.v[i] ? a.v[i] : b.v[i]; }); }

inline Ints operator+ (Ints a, Ints b) noexcept
{
    return eachLane<Ints> ([&] (int i) { return wrap ((std::uint32_t) a.v[i] + (std::uint32_t) b.v[i]); });
}
inline Ints operator- (Ints a, Ints b) noexcept
{
    return eachLane<Ints> ([&] (int i) { return wrap ((std::uint32_t) a.v[i] - (std::uint32_t) b.v[i]); });
}
inline Ints operator& (Ints a, Ints b) noexcept { return eachLane<Ints> ([&] (int i) { return a.v[i] & b.v[i]; }); }
inline Ints operator| (Ints a, Ints b) noexcept { return eachLane<Ints> ([&] (int i) { return a.v[i] | b.v[i]; }); }
inline Ints andNot (Ints a, Ints b) noexcept { return eachLane<Ints> ([&] (int i) { return ~a.v[i] & b.v[i]; }); }
template <int n> Ints shiftLeft (Ints a) noexcept
{
    return eachLane<Ints> ([&] (int i) { return wrap ((std::uint32_t) a.v[i] << n); });
}
template <int n> Ints shiftRight (Ints a) noexcept
{
    return eachLane<Ints> ([&] (int i) { return wrap ((std::uint32_t) a.v[i] >> n); });
}

inline Ints less (Floats a, Floats b) noexcept { return eachLane<Ints> ([&] (int i) { return maskOf (a.v[i] < b.v[i]); }); }
inline Ints greater (Floats a, Floats b) noexcept { return eachLane<Ints> ([&] (int i) { return maskOf (a.v[i] > b.v[i]); }); }
inline Ints equal (Floats a, Floats b) noexcept { return eachLane<Ints> ([&] (int i) { return maskOf (a.v[i] == b.v[i]); }); }
inline Ints notGreaterOrEqual (Floats a, Floats b) noexcept
{
    return eachLane<Ints> ([&] (int i) { return maskOf (! (a.v[i] >= b.v[i])); });
}
inline Ints isNaN (Floats a) noexcept { return eachLane<Ints> ([&] (int i) { return maskOf (a.v[i] != a.v[i]); }); }
inline Ints equal (Ints a, Ints b) noexcept { return eachLane<Ints> ([&] (int i) { return maskOf (a.v[i] == b.v[i]); }); }
inline bool any (Ints mask) noexcept { return (mask.v[0] | mask.v[1] | mask.v[2] | mask.v[3]) != 0; }

inline Floats select (Ints mask, Floats a, Floats b) noexcept
{
    return eachLane<Floats> ([&] (int i) { return mask.v[i] != 0 ? a.v[i] : b.v[i]; });
}

inline Floats toFloats (Ints a) noexcept { return eachLane<Floats> ([&] (int i) { return (float) a.v[i]; }); }
inline Ints truncate (Floats a) noexcept
{
    return eachLane<Ints> ([&] (int i)
    {
        const float x = a.v[i];
        return x > -2147483904.0f && x < 2147483648.0f ? (std::int32_t) x : INT32_MIN;
    });
}
inline Ints bitsOf (Floats a) noexcept
{
    Ints r;
    std::memcpy (r.v, a.v, sizeof r.v);
    return r;
}
inline Floats fromBits (Ints a) noexcept
{
    Floats r;
    std::memcpy (r.v, a.v, sizeof r.v);
    return r;
}
#endif
} // namespace ORVANTA_KERNEL_PATH
} // namespace FourLanes
