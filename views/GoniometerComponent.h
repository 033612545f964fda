#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/OrvantAudioProcessor.h"
#include "engine/dsp/PolarHistogram.h"
#include "views/GoniometerDotStamp.h"
#include "views/GoniometerGeometry.h"

// The stereo-image card: the newest 2048 sample pairs on a mid/side diagram (Lissajous, Polar Sample
// or Polar Level) with the smoothed phase correlation in a bar underneath.
//
// Message thread only. update() reads the ring and the parameters once per display frame and does the
// maths; paint() fades and plots the trail image and draws. The trail fades once per paint, so its
// persistence is counted in paints.
class GoniometerComponent : public juce::Component
{
public:
    static constexpr int windowSize = 2048;

    explicit GoniometerComponent (OrvantAudioProcessor& processor);
    ~GoniometerComponent() override;

    void update();
    void paint (juce::Graphics& g) override;

    // Read-only views of the state, for tests and tools.
    float getCorrelation() const noexcept { return correlation; }
    const float* getPolarHistogram() const noexcept { return polarHistogram; }
    const juce::Image& getTrailImage() const noexcept { return trailImage; }

private:
    void updatePolarHistogram();
    void drawGuides (juce::Graphics& g, juce::Rectangle<float> area);
    void drawTrail (juce::Graphics& g, juce::Rectangle<float> area);
    void drawPolarLevel (juce::Graphics& g, juce::Rectangle<float> area);
    void drawCorrelationBar (juce::Graphics& g, juce::Rectangle<float> area);

    OrvantAudioProcessor& processor;
    std::vector<float> leftSamples, rightSamples;
    float gain = 1.0f;
    float correlation = 0.0f;
    juce::Image trailImage;
    int trailWidth = 0, trailHeight = 0;
    float polarHistogram[PolarHistogram::numBins] = {};
    int mode = (int) GonioMode::Lissajous;
    int detection = (int) GonioDetection::Peak;
    int lastMode = -1;
    bool showGuides = true;
    bool normalise = false;
    bool coloured = true;
    float persistence = 0.55f;
    float dotSize = 1.5f;

    GoniometerDotStamp dotStamp;

    struct Params
    {
        std::atomic<float>* gain;
        std::atomic<float>* mode;
        std::atomic<float>* guides;
        std::atomic<float>* normalise;
        std::atomic<float>* persistence;
        std::atomic<float>* detection;
        std::atomic<float>* dotSize;
        std::atomic<float>* staticColour;
        std::atomic<float>* focus;
    } params;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GoniometerComponent)
};
