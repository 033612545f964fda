#pragma once

#include <vector>

#include "views/spectrum/ReferenceCurve.h"

class SpectrumReadings;

// What one spectrum frame shows, pointing at the view's analysis: the readings are built from it in the
// view's update(), and the painter draws it. Plain data; the pointers outlive the frame.
struct SpectrumFrame
{
    const std::vector<float>* smoothedDb = nullptr; // one level per bin, dB, untilted
    const std::vector<float>* historyDb = nullptr;
    const std::vector<float>* averagePower = nullptr; // one power per bin, compared with the reference
    const std::vector<float>* toneAverage = nullptr;  // slow average of each bin's power: confirms steady tones
    int toneAveragedFrames = 0;                       // frames that average holds
    int fftSize = 0;
    double sampleRate = 48000.0;

    float fMin = 20.0f, fMax = 20000.0f;
    float displayBottom = -90.0f;
    float currentTilt = 0.0f;

    int bands = 0;          // 0: curve, else that many bars
    bool colouring = true;  // accent ramp by frequency, else the flat colour
    bool historyOn = false;
    bool pianoShown = false;
    bool compact = false;
    float hoverX = -1.0f;   // view x of the pointer; negative: no readout

    const ReferenceCurve* reference = nullptr; // drawn when valid
    bool showReferenceDiff = false;

    // This frame's readings for the painted plot (SpectrumReadings::isFor); without them no curve, bar,
    // history or reference is drawn.
    const SpectrumReadings* readings = nullptr;
};
