#pragma once

#include <vector>

#include <juce_core/juce_core.h>

// A curve to compare the live spectrum against: 512 levels (dB) at log-spaced frequencies from
// 20 Hz to 20 kHz. Message thread only.
struct ReferenceCurve
{
    static constexpr int numPoints = 512;
    static constexpr float noValue = -1000.0f;    // stored for "no level here"
    static constexpr float noValueLimit = -999.0f; // readers skip values at or below this

    // Factory curves, by "specRefFactory" index.
    enum Choice
    {
        off = 0,
        pink,
        natural,
        master
    };

    ReferenceCurve();

    // Frequency of point i: 20 x 1000^(i / 511) Hz.
    static float frequencyOfPoint (int i) noexcept;
    // Name of a factory index (clamped to 0..3).
    static juce::String factoryName (int choice);
    // Level of factory curve `choice` (1..3) at point i; 0 dB at 1 kHz for pink and natural.
    static float factoryValue (int choice, int i) noexcept;

    // -1000 when invalid; else linear interpolation in log frequency between neighbouring points.
    float valueAt (float hz) const noexcept;

    // Replaces the points by factory curve `choice` (1..3), names and validates the curve.
    void setFactory (int choice);
    // Invalid, every point "no value"; the name stays.
    void invalidate() noexcept;

    // Mean magnitude spectrum of the file's first whole blocks of 8192 frames (at most 6000), read
    // and measured by ReferenceFileReader. False, and nothing changed, when the file cannot be read
    // or holds fewer than 8192 frames.
    bool loadFromAudioFile (const juce::File& file);

    std::vector<float> points;
    bool valid = false;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (ReferenceCurve)
};
