#pragma once

#include <memory>
#include <vector>

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/OrvantAudioProcessor.h"
#include "views/spectrum/RealTransform.h"
#include "views/spectrum/ReferenceCurve.h"
#include "views/spectrum/SpectrogramDisplay.h"
#include "views/spectrum/SpectrumPainter.h"
#include "views/spectrum/SpectrumPlotMapping.h"
#include "views/style/DrawnState.h"

// The spectrum analyser view (and, in its second mode, the spectrogram). update() runs once per display
// frame on the message thread: it reads the newest samples from the processor's ring, transforms them
// and keeps a smoothed spectrum, a peak-hold history and a reference curve; paint() draws what update()
// prepared. Every glide and ballistic is applied per update, not per second.
class SpectrumComponent : public juce::Component,
                          public juce::FileDragAndDropTarget
{
public:
    explicit SpectrumComponent (OrvantAudioProcessor& processor);
    ~SpectrumComponent() override;

    // Once per display frame; repaints only when the picture changed. Returns whether it repainted.
    bool update();

    // Reference curve operations of the settings page (each sets "specRefFactory" to "Off").
    void captureReference();
    void clearReference();

    // viewMode 2: always; 1: never; 0: follows "spectrogram".
    bool isSpectrogram() const;
    void setFftOrder (int order);
    // Smoothed level (no tilt) of the bin nearest to hz.
    float binValueAt (float hz) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    int viewMode = 0;     // set by the editor
    bool compact = false; // hides the piano strip and its toggle

    // Read-only views of the analysis state (paint, tests, tools).
    int getFftOrder() const noexcept { return fftOrder; }
    int getFftSize() const noexcept { return fftSize; }
    int getNumBins() const noexcept { return numBins; }
    const std::vector<float>& getSmoothedDb() const noexcept { return smoothedDb; }
    const std::vector<float>& getHistoryDb() const noexcept { return historyDb; }
    // Slow average of each bin's power (linear, full-scale sine 1), kept while a reference is shown.
    const std::vector<float>& getAveragePower() const noexcept { return averagePower; }
    float getCurrentTilt() const noexcept { return currentTilt; }
    float getDisplayBottom() const noexcept { return displayBottom; }
    float getMinFrequency() const noexcept { return fMin; }
    float getMaxFrequency() const noexcept { return fMax; }
    float getHoverX() const noexcept { return hoverX; }
    bool isHistoryOn() const noexcept { return historyOn; }
    bool isPianoShown() const noexcept { return pianoShown; }
    bool isShowingReferenceDiff() const noexcept { return showReferenceDiff; }
    juce::Rectangle<float> getPianoToggleBounds() const noexcept { return pianoToggleBounds; }
    const ReferenceCurve& getReference() const noexcept { return reference; }
    const SpectrogramDisplay& getSpectrogram() const noexcept { return spectrogram; }
    // What the last update that repainted asked to repaint (the whole view, or the strips the lines moved in).
    const juce::RectangleList<int>& getLastRepaintArea() const noexcept { return lastRepaintArea; }

private:
    float param (const char* id) const;
    void setParameterNormalised (const char* id, float normalised);

    // Steps of update(), in order.
    void updateGlides();
    void updateFactoryReference();
    // Whether any level, history or average changed (silence at rest changes none).
    bool updateSpectrum();
    // The bins below the highest frequency any setting shows, with the neighbourhoods their readings take in.
    int binsShown() const noexcept;
    void updateSpectrogram();
    // The painter's columns for the current size, data and reference (also after a reference change).
    void updateColumns();

    // What paint draws, pointing at this view's prepared data.
    SpectrumFrame spectrumFrame() const;

    // Plot geometry of the current size (content area less the dB label strip).
    SpectrumPlotMapping plotMapping() const noexcept;

    OrvantAudioProcessor& processor;

    // --- spectrum analysis --------------------------------------------------------------------
    int fftOrder = 13;
    int fftSize = 8192;
    int numBins = 4096;
    std::unique_ptr<RealTransform> transform;
    std::vector<float> windowTable; // Hann, normalised to sum fftSize
    RingMirror ringCopy;            // the newest fftSize samples of the processor's ring
    std::vector<float> smoothedDb, historyDb;
    std::vector<float> averagePower;
    std::vector<float> binMagnitude, binLevel; // this frame's, scaled and in dB
    int binsAnalysed = 0;                      // the bins the last frame analysed
    int averagedFrames = 0; // 0: the average restarts at the next frame
    // Digital silence that every level has settled on: while only zeros arrive with the same settings,
    // a frame's analysis would change nothing and is skipped.
    struct SilenceKey
    {
        float smoothing = 0.0f;
        int mode = -1, size = 0, averagedFrames = 0;
        bool history = false, averaging = false;
        bool operator== (const SilenceKey& o) const noexcept
        {
            return smoothing == o.smoothing && mode == o.mode && size == o.size && averagedFrames == o.averagedFrames
                   && history == o.history && averaging == o.averaging;
        }
    };
    bool settledOnSilence = false;
    SilenceKey silenceKey;
    uint32_t analysedUpTo = 0; // the ring's counter at the last frame's analysis

    // --- display state ------------------------------------------------------------------------
    float currentTilt = 2.0f; // dB per octave about 1 kHz
    float hoverX = -1.0f;     // negative: no hover readout
    bool historyOn = false;
    bool historyWasOn = false;
    bool pianoShown = false;
    juce::Rectangle<float> pianoToggleBounds; // rewritten by every paint; empty when not drawn
    float displayBottom = -90.0f;             // dB at the plot's bottom (the top is +6 dB)

    // --- reference curve ----------------------------------------------------------------------
    ReferenceCurve reference;
    int lastFactoryReference = 0;
    bool showReferenceDiff = false;

    // --- focus range (glides with "focus") ----------------------------------------------------
    float fMin = 20.0f;
    float fMax = 20000.0f;

    // --- spectrogram: analyser, sample buffers and the scrolling image --------------------------
    SpectrogramDisplay spectrogram;

    // Cached card, grid and fills of the spectrum drawing, and the columns it draws through.
    SpectrumPainter painter;
    SpectrumColumns columns;

    // What the last repaint showed: this frame's layoutState plus the lines and the readout's level;
    // the spectrogram scrolls on every update it is not frozen.
    DrawnState drawnState (DrawnState layout) const;
    RepaintGate repaintGate;
    // Everything drawnState holds but the lines' columns and the readout's level.
    DrawnState layoutState() const;
    RepaintGate layoutGate;
    // Where only the curve and the history moved, what they changed is repainted instead of the whole view.
    bool repaintMovedLines();
    // Where only the spectrogram scrolled, its image alone is repainted.
    bool repaintScrolledImage();
    static constexpr juce::Point<int> imageTopLeft { 8, 26 }; // the content area's corner
    juce::RectangleList<int> lastRepaintArea;
    std::uint32_t spectrogramScrolls = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumComponent)
};
