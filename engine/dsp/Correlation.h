#pragma once

// Phase correlation of a stereo window. Message thread (goniometer update); no state, no allocation.

// Pearson-style coefficient without mean removal: sum(L R) / sqrt(sum(L^2) sum(R^2)), summed in double.
// A window whose denominator is 1e-9 or less (silence, or one silent channel) reads 0.
float correlationCoefficient (const float* left, const float* right, int numSamples) noexcept;

// One display frame of smoothing: moves 20 percent of the way towards the new coefficient.
float smoothCorrelation (float previous, float coefficient) noexcept;
