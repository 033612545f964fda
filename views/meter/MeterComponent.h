#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/OrvantAudioProcessor.h"
#include "views/meter/MeterPainter.h"
#include "views/style/DrawnState.h"

// The level and loudness meter view. update() runs once per display frame on the message thread:
// it reads the newest 4096 samples of the analysis ring, the channel peaks, the loudness meter's
// published values and the meter parameters, and recomputes the display state below; paint() only
// draws that state. The view owns the "loudTarget" combo box.
class MeterComponent : public juce::Component
{
public:
    static constexpr int windowSize = 4096;

    explicit MeterComponent (OrvantAudioProcessor& processor);
    ~MeterComponent() override;

    // Once per display frame; repaints only when what it draws changed. Returns whether it repainted.
    bool update();

    void paint (juce::Graphics& g) override;

    // The parts asked to be repainted since the last paint, so the painter can lay the card under exactly
    // those; null when the whole view was asked for (or the parts overflowed).
    const juce::Rectangle<int>* pendingParts (int& count) const noexcept;
    void resized() override;

    // "loudTarget" choice index, as the painter reads it.
    int loudTargetChoice() const noexcept;

    // Readouts as drawn from the display state: a channel's DYN, and the loudness panel's six cells.
    MeterReadout dynamicsReadout (int channel) const;
    LoudnessPanelReadouts panelReadouts() const;

    OrvantAudioProcessor& processor;

private:
    std::vector<float> leftSamples, rightSamples; // newest window, filtered in place
    RingMirror ringCopy;                          // the newest window of the processor's ring

public:
    juce::ComboBox targetBox;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> targetAttachment;

public:
    // Display state: written by update(), read by the painter. Index 0 is the left channel or the
    // single channel of a mono mode; levels in dBFS.
    int numChannels = 2;
    float rmsDb[2] { -60.0f, -60.0f };
    float peakDb[2] { -60.0f, -60.0f };
    float fallingPeakDb[2] { -60.0f, -60.0f }; // marker on the main bars
    float clipLevel[2] { 0.0f, 0.0f };         // clip lamp 0..1, lit while above 0
    float peakHoldDb[2] { -60.0f, -60.0f };    // "PK"
    float displayRmsDb[2] { -60.0f, -60.0f };  // "RMS"
    float slowRmsDb[2] { -60.0f, -60.0f };     // VU needles
    float meanRmsDb = -60.0f, meanRmsHoldDb = -60.0f; // middle "RMS" bar (stereo only)
    float midRmsDb = -60.0f, sideRmsDb = -60.0f;
    float midPeakDb = -60.0f, sidePeakDb = -60.0f;
    float speed = 0.5f;         // "meterSpeed": 0 fast, 1 slow
    float vuReference = -14.0f; // "vuRef": dBFS shown as 0 VU
    int focusBand = 0;          // FocusBand
    float kOffset = 0.0f;       // K-scale offset of the labels and level readouts
    juce::String channelNames[2] { "L", "R" };
    // Copies of the loudness meter's published values: LUFS (-100 = none), dBTP (-100 = none), LU (< 0 = none).
    float momentaryLufs = -100.0f, shortTermLufs = -100.0f, integratedLufs = -100.0f;
    float maxMomentaryLufs = -100.0f, maxShortTermLufs = -100.0f;
    float truePeakDb = -100.0f;
    float loudnessRange = LoudnessMeter::noLoudnessRange;
    bool coloured = true; // false while "staticColor" is on

private:
    void measureStereo();
    void measureMono (int mode);
    void applyBallistics();
    void copyLoudness();

    std::atomic<float>* channelModeParam = nullptr;
    std::atomic<float>* focusParam = nullptr;
    std::atomic<float>* staticColorParam = nullptr;
    std::atomic<float>* meterSpeedParam = nullptr;
    std::atomic<float>* vuRefParam = nullptr;
    std::atomic<float>* meterScaleParam = nullptr;
    std::atomic<float>* loudTargetParam = nullptr;

    MeterPainter painter;

    // Repainting by parts: what the whole picture depends on (size, colours, parameters, channel
    // names) repaints everything; otherwise each bar repaints the rows its top and marker moved
    // across, each readout its cell when its text or ink changed, the loudness panel its rows, each
    // needle the boxes of its old and new positions; a loudness row its bar when the lit part or its
    // colour changed.
    DrawnState wholeState() const;
    // Repaints (unless everything is repainted anyway) the parts that changed since they were last
    // drawn, and remembers them as drawn. Returns whether any changed.
    bool repaintChangedParts (bool everything);
    void repaintPart (juce::Rectangle<float> area);

    struct DrawnBar
    {
        float top = -1.0f, marker = -1.0f;
        bool warn = false;
    };
    static constexpr int maxBars = 5, maxReadouts = 19; // 10 under the bars, 9 in the loudness panel
    MeterLayout layout;
    MeterRegions regions;
    RepaintGate wholeGate, loudnessRowGates[3], readoutGates[maxReadouts];
    DrawnBar drawnBars[maxBars];
    static constexpr int maxPendingParts = 32;
    juce::Rectangle<int> parts[maxPendingParts];
    int numParts = 0;
    bool wholePending = true;
    bool drawnLamps[2] {};
    juce::Point<float> drawnTips[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterComponent)
};
