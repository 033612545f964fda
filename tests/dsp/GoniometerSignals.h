#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Stereo test signals for the goniometer and correlation tests (framework-free).
namespace gonio_signals
{
struct Stereo
{
    std::vector<float> left, right;
};

inline std::vector<float> sine (double freq, double amplitude, int n, double fs, double phase = 0.0)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * freq * i / fs + phase));
    return v;
}

inline std::vector<float> scaled (std::vector<float> v, float k)
{
    for (auto& x : v)
        x *= k;
    return v;
}

// Deterministic pink-ish noise (Paul Kellett's economy filter over a small LCG), about -12 dBFS RMS.
class PinkNoise
{
public:
    explicit PinkNoise (uint32_t seed) : state (seed) {}

    float next()
    {
        state = state * 1664525u + 1013904223u;
        const float white = (float) ((int32_t) state) / 2147483648.0f;
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        return (b0 + b1 + b2 + white * 0.1848f) * 0.08f;
    }

private:
    uint32_t state;
    float b0 = 0, b1 = 0, b2 = 0;
};

// Music-like stereo: a shared pink bed, a little independent pink per side, a centred bass tone and
// two tones panned left and right.
inline Stereo musicLike (int n, double fs, uint32_t seed = 1)
{
    PinkNoise shared (seed), sideL (seed * 7 + 3), sideR (seed * 13 + 5);
    Stereo s { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        const float bed = shared.next();
        const float bass = (float) (0.25 * std::sin (2.0 * M_PI * 82.4 * t));
        const float toneL = (float) (0.12 * std::sin (2.0 * M_PI * 659.3 * t));
        const float toneR = (float) (0.10 * std::sin (2.0 * M_PI * 987.8 * t + 0.7));
        s.left[(size_t) i] = bed + 0.35f * sideL.next() + bass + toneL + 0.3f * toneR;
        s.right[(size_t) i] = bed + 0.35f * sideR.next() + bass + toneR + 0.3f * toneL;
    }
    return s;
}
} // namespace gonio_signals
