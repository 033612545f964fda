#pragma once

#include <optional>
#include <vector>

#include "engine/reference/ReferenceAudioSource.h"

// The measurement behind a reference curve: the mean magnitude spectrum of a source's first whole
// blocks of 8192 frames (at most 6000 of them), its channels averaged, each block Hann-windowed.
// Message thread.
class ReferenceSpectrum
{
public:
    static constexpr int blockOrder = 13;
    static constexpr int blockSize = 1 << blockOrder; // frames per analysed block
    static const int maxBlocks;

    // The mean magnitude (linear; a full-scale sine at a bin centre reads 1) at each frequency in Hz,
    // interpolated between the two bins around it. Nothing when the source holds no whole block.
    static std::optional<std::vector<float>> measure (ReferenceAudioSource& source, const std::vector<float>& frequencies);
};
