#pragma once

// The focus band split used by the level meter and the goniometer: two one-pole low-passes at 200 Hz
// and 2000 Hz, run in place over one window. Filter states start at zero on every call, so every
// window begins with the filters' settling transient; nothing carries over between frames or channels.
enum class FocusBand
{
    Full = 0,
    Low = 1,
    Mid = 2,
    High = 3
};

struct FocusSplitCoefficients
{
    float a200, a2000;
};

// a = 1 - exp(-2 pi f / fs), computed in double, used as float.
FocusSplitCoefficients focusSplitCoefficients (double sampleRate) noexcept;

// Low keeps the 200 Hz low-pass, Mid the 2000 Hz minus the 200 Hz low-pass, High (and any other
// non-Full value) the signal minus the 2000 Hz low-pass. Full leaves the buffer untouched.
void splitFocusBand (float* samples, int numSamples, FocusBand band, double sampleRate) noexcept;
