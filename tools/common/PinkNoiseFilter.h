#pragma once

// Paul Kellet's refined filter: white noise in, noise falling 3 dB per octave out (gain about 3 above
// white noise's RMS). Shared by the renderer's test signals and the benchmarks' music-like input.
struct PinkNoiseFilter
{
    float b[7] {};

    float next (float white) noexcept
    {
        b[0] = 0.99886f * b[0] + white * 0.0555179f;
        b[1] = 0.99332f * b[1] + white * 0.0750759f;
        b[2] = 0.96900f * b[2] + white * 0.1538520f;
        b[3] = 0.86650f * b[3] + white * 0.3104856f;
        b[4] = 0.55000f * b[4] + white * 0.5329522f;
        b[5] = -0.7616f * b[5] - white * 0.0168980f;
        const float pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362f;
        b[6] = white * 0.115926f;
        return pink;
    }
};
