#pragma once

#include <array>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/OrvantAudioProcessor.h"
#include "engine/dsp/PolarHistogram.h"
#include "views/goniometer/GoniometerDotStamp.h"
#include "views/goniometer/GoniometerGeometry.h"
#include "views/goniometer/GoniometerTrailRegion.h"
#include "views/style/ClippedBlit.h"
#include "views/style/DrawnState.h"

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

    // Once per display frame; repaints only when what it draws changed. Returns whether it repainted.
    bool update();
    void paint (juce::Graphics& g) override;

    // Read-only views of the state, for tests and tools.
    float getCorrelation() const noexcept { return correlation; }
    const float* getPolarHistogram() const noexcept { return polarHistogram; }
    const juce::Image& getTrailImage() const noexcept { return trailImage; }

private:
    // The card, the guides and the correlation bar's track and end labels change only with size,
    // colours and the guides switch: their opaque middle rows are kept in an image, with the trail
    // composed into a copy of it, and copied; the rounded top and bottom strips are drawn. A card too
    // small for that is drawn directly (refreshCard returns false).
    bool refreshCard (juce::Rectangle<float> plot, juce::Rectangle<float> bar);
    void drawCard (juce::Graphics& g, juce::Rectangle<float> plot, juce::Rectangle<float> bar);
    void paintCard (juce::Graphics& g, bool cached, juce::Rectangle<float> plot, juce::Rectangle<float> bar);
    // The trail over the card where it can show (trail coordinates; origin is the plot's top-left).
    void composeTrail (juce::Rectangle<int> visible, juce::Point<int> origin);
    // Where dots can land in the trail image: the circle's square plus the largest dot.
    juce::Rectangle<int> trailContentArea() const noexcept;
    void updatePolarHistogram();
    void drawGuides (juce::Graphics& g, juce::Rectangle<float> area);
    // One paint's fade and this frame's dots; returns the part of the trail that can show.
    juce::Rectangle<int> fadeAndStampTrail();
    // Multiplies the trail's pixels in area by fade, as the framework's Image::multiplyAllAlphas does.
    void fadeTrail (juce::Rectangle<int> area, float fade);
    void drawPolarLevel (juce::Graphics& g, juce::Rectangle<float> area);
    void drawCorrelationScale (juce::Graphics& g, juce::Rectangle<float> area); // track and "-1", "+1"
    void drawCorrelationBar (juce::Graphics& g, juce::Rectangle<float> area);   // fill, tick, marker, value

    OrvantAudioProcessor& processor;
    std::vector<float> leftSamples, rightSamples;
    RingMirror ringCopy;                    // the newest window of the processor's ring
    std::vector<float> lastLeft, lastRight; // the samples the dots were last worked out from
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

    // The correlation's texts, "-1.00" to "+1.00", each rendered to an image the first time it is shown,
    // for the cell and colours in barTextKey.
    struct BarText
    {
        juce::Image image;
        InkedImage ink;
    };
    std::array<BarText, 201> barTexts;
    struct BarTextKey
    {
        juce::Rectangle<float> cell;
        juce::uint32 text = 0, warning = 0;
        bool operator== (const BarTextKey& o) const noexcept { return cell == o.cell && text == o.text && warning == o.warning; }
    } barTextKey;
    void drawCorrelationText (juce::Graphics& g, juce::Rectangle<float> cell, float v, juce::Colour colour);

    GoniometerDotStamp dotStamp;
    GoniometerTrailRegion trailRegion;

    // Each paint that shows the plot fades the trail: unchanged samples still need the paints that fade
    // the old dots out. The plot and the correlation bar repaint on their own; anything else repaints
    // the whole card.
    DrawnState wholeState() const;
    DrawnState plotState();
    DrawnState barState() const;
    // Where the plot's picture can change (dots, rays), and the correlation bar with its marker's glow.
    juce::Rectangle<int> plotRegion() const noexcept;
    // The part of the plot the next paint changes: the trail that may still show and the new dots.
    juce::Rectangle<int> changedPlotRegion() const noexcept;
    // This frame's dots (trail image coordinates, in stamping order) and the box they reach.
    void prepareDots();
    struct Dot
    {
        float x, y;
        juce::PixelARGB colour;
    };
    std::vector<Dot> dots;
    juce::Rectangle<int> dotsBox;
    juce::Point<float> dotsLow, dotsHigh; // the stamped dots' least and greatest x and y; none when low.x > high.x
    // The dots' colour ramp at the theme's style, in steps of level finer than the colours' own.
    static constexpr int rampSteps = 16384;
    std::array<juce::PixelARGB, rampSteps> ramp;
    int rampStyle = -1;
    std::uint64_t dotsState = 0; // the settings the dots were worked out under
    juce::Rectangle<int> barRegion() const noexcept;
    // Repaints what moved in the bar since it was last asked for: the fill and marker (the fill's gradient
    // runs from the centre to the marker, so all of it changes) and the value when its text changed.
    void repaintCorrelationBar (bool whole);
    float drawnValueX = 0.0f;
    int drawnHundredths = 0;
    bool barDrawn = false;
    RepaintGate wholeGate, plotGate, barGate;
    std::uint32_t sampleChanges = 0;
    int stillUpdates = 0;

    struct CardKey
    {
        int width = -1, height = -1;
        juce::uint32 background = 0, line = 0, raised = 0, dim = 0;
        bool guides = false;
        bool operator== (const CardKey& o) const noexcept
        {
            return width == o.width && height == o.height && background == o.background && line == o.line
                && raised == o.raised && dim == o.dim && guides == o.guides;
        }
    };
    CardKey cardKey;
    static constexpr int cardCorner = 8; // rows below it span the full width, opaque
    juce::Image cardImage;    // rows 8 .. height - 8 of the card, opaque
    juce::Image composedCard; // cardImage with the trail over it
    juce::Rectangle<int> composedArea; // where composedCard holds trail pixels (its coordinates)
    juce::Image cardCorners;  // the whole card, for its rounded top and bottom rows
    ImageBands cardBands;     // composedCard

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
