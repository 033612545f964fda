#pragma once

#include <cstdint>
#include <cstring>

// A float's bit pattern and back, for tests that compare results bit for bit.
inline std::uint32_t bits (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

inline float fromBits (std::uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}
