#pragma once

#include <cstdint>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/OrvantAudioProcessor.h"
#include "views/scope/ScopeColours.h"
#include "views/scope/ScopeMaths.h"
#include "views/scope/ScopeCardCache.h"
#include "views/scope/ScopeTracePainter.h"
#include "views/style/DrawnState.h"

// The oscilloscope card: the analysed waveform coloured by its band content.
//
// Each frame update() picks one of two pictures. Triggered mode (short windows) copies the newest
// window plus 2048 samples, starts at the first rising crossing among the oldest 2048 and draws one
// coloured segment per sample step. Free-scroll mode (long windows or "scopeFree") consumes only the
// samples written since the previous frame and turns them into new columns of a scrolling image; at a
// new image size the whole image is drawn again from the ring, so a re-layout keeps the trace.
// Message thread only; the audio or capture thread only fills the ring.
class ScopeComponent : public juce::Component
{
public:
    struct Vec3
    {
        float low = 0.0f, mid = 0.0f, high = 0.0f;
    };

    explicit ScopeComponent (OrvantAudioProcessor& processor);
    ~ScopeComponent() override;

    // Once per display frame: reads parameters and the ring, prepares the picture, and repaints when
    // it changed. Returns whether it repainted.
    bool update();
    void paint (juce::Graphics& g) override;

    // Read-only inspection for tests and tools.
    int getWindowSamples() const noexcept { return windowSamples; }
    // Sample steps from the plot's left edge to the triggered trace's first sample, and the shown
    // value one sample before it.
    float getTraceLead() const noexcept { return traceLead; }
    float getTraceBefore() const noexcept { return traceBefore; }
    bool isImageMode() const noexcept { return imageMode; }
    uint32_t getLastWritePos() const noexcept { return lastWritePos; }
    int getWriteColumn() const noexcept { return writeColumn; }
    double getPendingSamples() const noexcept { return pendingSamples; }
    int getImageWidth() const noexcept { return imageWidth; }
    int getImageHeight() const noexcept { return imageHeight; }
    const juce::Image& getImage() const noexcept { return image; }
    const std::vector<Vec3>& getPeakHistory() const noexcept { return peakHistory; }
    int getColumnsDrawnLastFrame() const noexcept { return columnsDrawnLastFrame; }
    const float* getDisplaySamples() const noexcept { return displaySamples.data(); }
    const float* getLowBand() const noexcept { return lowBand.data(); }
    const float* getMidBand() const noexcept { return midBand.data(); }
    const float* getHighBand() const noexcept { return highBand.data(); }

private:
    void readParameters();
    void renderTriggered (int channelMode, float a200, float a2000);
    void renderImageColumns (int channelMode, float a200, float a2000);
    // A new image size: every column drawn again from the ring's newest samples.
    void refillImage (int channelMode, float a200, float a2000);

    // What drawing one frame's columns into the image needs besides the samples.
    struct ColumnWriter
    {
        ColumnWriter (juce::Image& image, int channelMode, float a200, float a2000, float release);
        juce::Image::BitmapData data;
        int channelMode;
        float a200, a2000, release, centre, scale;
    };
    // One column at writeColumn from the copied samples [from, to); advances writeColumn.
    void drawColumn (ColumnWriter& writer, int from, int to);
    // Copied sample index through the channel mix, the band split and the band envelopes.
    float analyseSample (const ColumnWriter& writer, int index, ScopeMaths::Bands& bands) noexcept;
    // Runs the first n copied samples through the band states without drawing (after a gap, or from
    // zero when the states start over), and where they end.
    void warmUpBands (const ColumnWriter& writer, int n) noexcept;
    int bandWarmUp (uint32_t blockStart, int room) const noexcept;
    void writeColumnPixels (juce::Image::BitmapData& data, float y0, float y1, juce::Colour colour);
    // Where the free-scroll image is drawn (component coordinates); empty when it is not shown.
    juce::Rectangle<int> imageBounds() const noexcept;
    juce::Colour segmentColour (float low, float mid, float high) const noexcept;

    void paintImage (juce::Graphics& g, int pw, int ph);

    OrvantAudioProcessor& processor;
    std::vector<float> leftSamples, rightSamples;
    std::vector<float> displaySamples;
    std::vector<float> lowBand, midBand, highBand;
    int windowSamples = 2048;
    float traceLead = 0.0f;   // sample steps from the plot's left edge to the first sample, 0..1
    float traceBefore = 0.0f; // the shown value one sample before the first
    uint32_t lastWritePos = 0;
    bool freeRun = false;
    bool imageMode = false;
    juce::Image image;
    int imageWidth = 0, imageHeight = 0;
    int writeColumn = 0;
    double pendingSamples = 0.0;
    float lowPass200 = 0.0f, lowPass2000 = 0.0f;
    float lowEnvelope = 0.0f, midEnvelope = 0.0f, highEnvelope = 0.0f;
    // Ring counter just after the last sample that went through the band states, when they are valid.
    uint32_t bandStateEnd = 0;
    bool bandStateValid = false;
    std::vector<Vec3> peakHistory;
    Vec3 peakHold;
    int colourMode = (int) ScopeColourMode::MultiBand;
    int colourMapIndex = 0;
    int focusBand = 0;
    float brightness = 1.0f;
    float antiFlicker = 0.35f;
    bool mirror = true;
    bool showPeakHistory = false;
    bool frozen = false;

    int columnsDrawnLastFrame = 0;
    // Columns drawn that changed the picture, ever: scrolling an image of identical columns (a flat
    // line on silence) changes nothing. identicalColumns counts the newest run of equal columns.
    std::uint32_t columnsDrawn = 0;
    std::uint64_t lastColumnState = 0;
    int identicalColumns = 0;

    // What the whole card depends on, and the picture inside the plot: a change of the picture alone
    // repaints the plot alone.
    DrawnState wholeState() const;
    DrawnState plotState() const;
    // Release of the band envelopes behind the Multi-Band colour, at the running sample rate.
    float bandRelease() const noexcept;
    bool repaintIfChanged();
    // What of the plot to repaint when only the picture in it changed: the image rows that the old or
    // the new columns reach (all else is background in both) and the peak-history strip, or the plot.
    void repaintPlot();
    RepaintGate wholeGate, plotGate;
    // Per image column, the rows its bar reaches (the rest of the column is background); and where the
    // image was and which rows it used when a repaint was last asked for.
    std::vector<juce::Range<int>> columnRows;
    juce::Rectangle<int> shownImage;
    std::vector<juce::Range<int>> shownColumnRows; // oldest column first, as drawn
    juce::Range<int> shownTrace; // rows the triggered picture touched (component coordinates)
    void rememberShownImage();

    struct Params
    {
        std::atomic<float>* ms = nullptr;
        std::atomic<float>* channelMode = nullptr;
        std::atomic<float>* free = nullptr;
        std::atomic<float>* bright = nullptr;
        std::atomic<float>* antiFlicker = nullptr;
        std::atomic<float>* mirror = nullptr;
        std::atomic<float>* peakHist = nullptr;
        std::atomic<float>* colourMap = nullptr;
        std::atomic<float>* staticColour = nullptr;
        std::atomic<float>* colourMode = nullptr;
        std::atomic<float>* focus = nullptr;
        std::atomic<float>* freeze = nullptr;
        std::atomic<float>* zoom = nullptr;
    } params;
    int channelModeValue = 0;

    // Paint caches: the card (per size and theme) and the triggered picture's canvas.
    ScopeCardCache card;
    ScopeTracePainter tracePainter;
    juce::Path peakPaths[3];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeComponent)
};
