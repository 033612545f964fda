#include "views/spectrum/SpectrumComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/reference/ReferenceFileReader.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumGrid.h"
#include "views/spectrum/SpectrumLevels.h"

namespace
{
constexpr float glideFraction = 0.25f;      // tilt and range, per update
constexpr float focusGlideFraction = 0.22f; // of the remaining log-frequency distance, per update
constexpr float dbGlideEpsilon = 1.0e-4f;
constexpr float frequencyGlideEpsilon = 1.0e-6f; // relative
constexpr float historyFallPerUpdate = 0.12f;    // dB
// Steps of the repaint fingerprints: below a pixel's sixteenth and a readout's digit.
constexpr float pixelStep = 1.0f / 16.0f, dbStep = 0.01f;
constexpr int referenceAverageFrames = 128;       // a running mean up to here, then exponential (about 2 s)

struct FocusRange
{
    float low, high;
};
constexpr FocusRange focusRanges[] = { { 20.0f, 20000.0f }, { 20.0f, 250.0f }, { 150.0f, 2500.0f }, { 1500.0f, 20000.0f } };
// Nothing above this is ever shown or read: the focus ranges' and the reference points' highest frequency.
constexpr float highestShownHz = 20000.0f;
} // namespace

SpectrumComponent::SpectrumComponent (OrvantAudioProcessor& p) : processor (p)
{
    setFftOrder (13);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

SpectrumComponent::~SpectrumComponent() = default;

float SpectrumComponent::param (const char* id) const
{
    auto* value = processor.apvts.getRawParameterValue (id);
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

void SpectrumComponent::setParameterNormalised (const char* id, float normalised)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (normalised);
}

bool SpectrumComponent::isSpectrogram() const
{
    if (viewMode == 2)
        return true;
    if (viewMode == 1)
        return false;
    return param (ParamIds::spectrogram) > 0.5f;
}

void SpectrumComponent::setFftOrder (int order)
{
    fftOrder = order;
    fftSize = 1 << order;
    numBins = fftSize / 2;
    transform = std::make_unique<RealTransform> (order);
    windowTable.resize ((size_t) fftSize);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (windowTable.data(), (size_t) fftSize,
                                                              juce::dsp::WindowingFunction<float>::hann, true);
    ringCopy.prepare (fftSize);
    smoothedDb.assign ((size_t) numBins, spectrumFloorDb);
    historyDb.assign ((size_t) numBins, spectrumFloorDb);
    historyWasOn = false;
    averagePower.assign ((size_t) numBins, 0.0f);
    toneAverage.assign ((size_t) numBins, 0.0f);
    toneAveragedFrames = 0;
    binMagnitude.assign ((size_t) numBins, 0.0f);
    binLevel.assign ((size_t) numBins, spectrumFloorDb);
    averagedFrames = 0;
    binsAnalysed = numBins; // every bin starts at the floor
    settledOnSilence = false;
}

float SpectrumComponent::binValueAt (float hz) const
{
    const double rate = processor.analysisSampleRate.load (std::memory_order_relaxed);
    return smoothedDb[(size_t) nearestBin (hz, fftSize, rate, numBins)];
}

bool SpectrumComponent::update()
{
    const int order = (int) param (ParamIds::fftSize) + 9; // choices 0..6: 512..32768 points
    if (order != fftOrder)
        setFftOrder (order);

    updateGlides();

    pianoShown = ! compact && param (ParamIds::specPiano) > 0.5f;
    showReferenceDiff = param (ParamIds::specRefDiff) > 0.5f;

    const int factoryReference = lastFactoryReference;
    updateFactoryReference();

    // The spectrogram branch leaves the spectrum and its history as they are.
    if (isSpectrogram())
    {
        updateSpectrogram();
        if (param (ParamIds::sgFreeze) <= 0.5f)
            ++spectrogramScrolls;
        readings.key = {}; // stale from here on: a spectrum paint before the next update builds them
    }
    else
    {
        const bool moved = updateSpectrum();
        // Readings built from unchanged levels for an unchanged plot would come out the same.
        if (moved || factoryReference != lastFactoryReference || ! readings.isFor (spectrumFrame(), plotMapping()))
            updateReadings();
    }

    const auto layout = layoutState();
    if (! repaintGate.changed (drawnState (layout)))
        return false;
    const bool sameLayout = ! layoutGate.changed (layout);
    if (! (sameLayout && (repaintScrolledImage() || repaintMovedLines())))
    {
        repaint();
        lastRepaintArea.clear(); // keeps its storage: no allocation per frame
        lastRepaintArea.add (getLocalBounds());
    }
    return true;
}

bool SpectrumComponent::repaintScrolledImage()
{
    // Only the image scrolled: the card, the title and the axis labels' parts above it stay as they are.
    if (! isSpectrogram())
        return false;
    lastRepaintArea.clear();
    lastRepaintArea.add (spectrogram.imageArea (imageTopLeft).getIntersection (getLocalBounds()));
    for (const auto& r : lastRepaintArea)
        repaint (r);
    return true;
}

bool SpectrumComponent::repaintMovedLines()
{
    // Bars and the reference move elsewhere too: those frames repaint the whole view. So does the first
    // frame drawn from the cached layers after a glide drew them directly.
    if (isSpectrogram() || readings.key.bars > 0 || readings.key.reference || ! painter.composedLastPaint)
        return false;
    // The frame is composed here, so that exactly what it changed is repainted; its paint only blits.
    if (! painter.composeAhead (getWidth(), getHeight(), spectrumFrame()))
        return false;
    lastRepaintArea.clear();
    painter.changedArea (lastRepaintArea);
    // The readout's level (the pointer stands still, or the layout would have changed).
    if (hoverX >= 0.0f)
        lastRepaintArea.add (SpectrumPainter::hoverBox (plotMapping(), hoverX).getSmallestIntegerContainer().expanded (2));
    // The hovered key and its note box are translucent shapes: the renderer blends their pixels along an
    // edge of the clip a level apart from the rest, so they are repainted whole or not at all.
    if (pianoShown && hoverX >= 0.0f)
        if (const auto key = SpectrumPainter::hoveredKeyArea (plotMapping(), hoverX).getSmallestIntegerContainer().expanded (1);
            lastRepaintArea.intersects (key))
            lastRepaintArea.add (key);
    lastRepaintArea.clipTo (getLocalBounds());
    for (const auto& r : lastRepaintArea)
        repaint (r);
    return true;
}

DrawnState SpectrumComponent::layoutState() const
{
    DrawnState s;
    s.addTheme().add (getWidth()).add (getHeight()).add (isSpectrogram()).add (compact);
    s.add (std::log (fMin), 1.0e-5f).add (std::log (fMax), 1.0e-5f).add (currentTilt, 1.0e-3f);
    if (isSpectrogram())
        return s;

    const auto frame = spectrumFrame();
    s.add (displayBottom, 1.0e-3f).add (frame.bands).add (frame.colouring).add (historyOn).add (pianoShown);
    s.add (hoverX, pixelStep).add (showReferenceDiff).add (lastFactoryReference).add (reference.valid);
    if (reference.valid)
        s.add ((std::uint64_t) reference.name.hashCode64()).add (reference.points.data(), ReferenceCurve::numPoints, dbStep);
    s.add ((std::uint64_t) CurrentTheme::flat.getARGB());
    return s;
}

DrawnState SpectrumComponent::drawnState (DrawnState s) const
{
    if (isSpectrogram())
        return s.add ((int) spectrogramScrolls);

    const auto frame = spectrumFrame();
    const auto plot = plotMapping();
    const auto addColumns = [&] (const std::vector<float>& levels)
    {
        for (float level : levels)
            s.add (level < columnValidLimit ? -1.0e6f : plot.dbToY (level), pixelStep);
    };
    addColumns (frame.bands > 0 ? readings.barLevels : readings.curve); // the bars' tops or the curve, as drawn
    if (historyOn)
        addColumns (readings.history);
    if (readings.key.reference)
    {
        addColumns (readings.bandLevels);
        s.add (readings.referenceOffset, dbStep);
    }
    if (hoverX >= 0.0f)
        s.add (binValueAt (plot.xToFrequency (hoverX)), dbStep); // the readout's level
    return s;
}

void SpectrumComponent::updateGlides()
{
    currentTilt = glideTowards (currentTilt, param (ParamIds::tilt), glideFraction, dbGlideEpsilon);
    displayBottom = glideTowards (displayBottom, 6.0f - param (ParamIds::specRange), glideFraction, dbGlideEpsilon);

    const auto& range = focusRanges[std::clamp ((int) param (ParamIds::focus), 0, 3)];
    fMin = glideLogTowards (fMin, range.low, focusGlideFraction, frequencyGlideEpsilon);
    fMax = glideLogTowards (fMax, range.high, focusGlideFraction, frequencyGlideEpsilon);
}

void SpectrumComponent::updateFactoryReference()
{
    // Only a change of the choice touches the curve: a captured, loaded or cleared curve stays.
    const int choice = (int) param (ParamIds::specRefFactory);
    if (choice == lastFactoryReference)
        return;

    lastFactoryReference = choice;
    if (choice == ReferenceCurve::off)
        reference.invalidate();
    else
        reference.setFactory (choice);
}

bool SpectrumComponent::updateSpectrum()
{
    const float smoothing = param (ParamIds::specSmooth);
    const int mode = (int) param (ParamIds::channelMode);
    const int n = fftSize;

    const SilenceKey key { smoothing, mode, n, averagedFrames, param (ParamIds::specHistory) > 0.5f, reference.valid };
    const uint32_t writtenUpTo = processor.analysisRing.getWritePos();
    const bool stillSettled = settledOnSilence && key == silenceKey
                              && processor.analysisRing.isSilentBetween (analysedUpTo, writtenUpTo);
    analysedUpTo = writtenUpTo;
    if (stillSettled)
        return false;

    // Digital silence has an all-zero spectrum: no transform needed.
    const uint32_t end = ringCopy.sync (processor.analysisRing);
    const bool silent = ! readLatestMonoWindowed (ringCopy, mode, windowTable.data(), transform->input(), n, end);

    // Bins above anything a setting can show are left as they are: no level, average or history of theirs
    // is ever read.
    const int bins = binsShown();
    int changed = 0;
    if (bins > binsAnalysed)
    {
        // Bins that a lower sample rate brings into the plot were left alone while above it: they start
        // again from the floor rather than from levels of another time.
        std::fill (smoothedDb.begin() + binsAnalysed, smoothedDb.begin() + bins, spectrumFloorDb);
        std::fill (historyDb.begin() + binsAnalysed, historyDb.begin() + bins, spectrumFloorDb);
        std::fill (averagePower.begin() + binsAnalysed, averagePower.begin() + bins, 0.0f);
        std::fill (toneAverage.begin() + binsAnalysed, toneAverage.begin() + bins, 0.0f);
        changed = 1;
    }
    binsAnalysed = bins;
    float* const magnitudes = binMagnitude.data();
    float* const levels = binLevel.data();
    // 2/N with a window summing to N: a full-scale sine centred on a bin reads 0 dB.
    const float scale = 2.0f / (float) n;
    if (silent)
    {
        std::fill (magnitudes, magnitudes + bins, 0.0f);
        std::fill (levels, levels + bins, spectrumFloorDb);
    }
    else
    {
        transform->perform();
        // A bin's magnitude as the framework's frequency-only transform gives it (its hypotf squares, sums and
        // takes the root in double), without a library call per bin.
        const float* complexBins = transform->output();
        int nonFinite = 0;
        for (int j = 0; j < bins; ++j)
        {
            const float re = complexBins[2 * j], im = complexBins[2 * j + 1];
            const auto m = (float) std::sqrt ((double) re * (double) re + (double) im * (double) im);
            nonFinite |= m - m != 0.0f ? 1 : 0; // inf or NaN: finite floats cannot overflow the double sum
            magnitudes[j] = scale * m;
        }
        if (nonFinite != 0)
            for (int j = 0; j < bins; ++j)
            {
                const float re = complexBins[2 * j], im = complexBins[2 * j + 1];
                if (! (std::isfinite (re) && std::isfinite (im)))
                    magnitudes[j] = scale * std::hypot (re, im);
            }
        DecibelKernels::magnitudesToDb (magnitudes, levels, bins);
    }

    const float attack = spectrumAttack (smoothing);
    const float release = spectrumRelease (smoothing);
    // The reference comparison reads tonal balance from a slow power average: a single bin of noise
    // swings by several dB from frame to frame even after the display's smoothing.
    const bool averaging = reference.valid;
    averagedFrames = averaging ? std::min (averagedFrames + 1, referenceAverageFrames) : 0;
    const float weight = 1.0f / (float) std::max (averagedFrames, 1);
    // Branch-free per bin, so that these loops vectorise; "changed" collects whether any value moved.
    if (averaging)
    {
        float* const average = averagePower.data();
        for (int j = 0; j < bins; ++j)
        {
            const float m = magnitudes[j];
            const float before = average[j];
            const float after = before + (m * m - before) * weight;
            average[j] = after;
            changed |= after != before ? 1 : 0;
        }
    }
    // The slow average that confirms steady tones: a running mean over the first frames, then exponential.
    // A bin at the floor holds no tone: its average drops to nothing at once, so that silence settles.
    toneAveragedFrames = std::min (toneAveragedFrames + 1, SpectrumLevels::toneAverageFrames);
    const float toneWeight = 1.0f / (float) toneAveragedFrames;
    float* const toneAv = toneAverage.data();
    for (int j = 0; j < bins; ++j)
    {
        const float m = magnitudes[j];
        const float before = toneAv[j];
        const float after = levels[j] <= spectrumFloorDb ? 0.0f : before + (m * m - before) * toneWeight;
        toneAv[j] = after;
        changed |= after != before ? 1 : 0;
    }
    float* const smoothed = smoothedDb.data();
    for (int j = 0; j < bins; ++j)
    {
        const float level = levels[j];
        const float before = smoothed[j];
        const float after = before + (level - before) * (level > before ? attack : release);
        smoothed[j] = after;
        changed |= after != before ? 1 : 0;
    }

    historyOn = param (ParamIds::specHistory) > 0.5f;
    if (historyOn)
    {
        float* const history = historyDb.data();
        if (historyWasOn)
            for (int j = 0; j < bins; ++j)
            {
                const float before = history[j];
                const float after = std::max (before - historyFallPerUpdate, smoothed[j]);
                history[j] = after;
                changed |= after != before ? 1 : 0;
            }
        else
            for (int j = 0; j < bins; ++j) // the line restarts at the live spectrum
            {
                changed |= history[j] != smoothed[j] ? 1 : 0;
                history[j] = smoothed[j];
            }
    }
    historyWasOn = historyOn;
    const bool moved = changed != 0;
    // Settled: this frame changed nothing, and the next one, fed only zeros with the same settings,
    // would start from the same state (the reference average has stopped growing its count).
    settledOnSilence = silent && ! moved && historyOn == key.history && averagedFrames == key.averagedFrames;
    silenceKey = key;
    return moved;
}

int SpectrumComponent::binsShown() const noexcept
{
    const double rate = processor.analysisSampleRate.load (std::memory_order_relaxed);
    return SpectrumLevels::binsRead (numBins, rate / (double) fftSize, highestShownHz);
}

// --- reference curve ----------------------------------------------------------------------------

void SpectrumComponent::captureReference()
{
    for (int i = 0; i < ReferenceCurve::numPoints; ++i)
        reference.points[(size_t) i] = binValueAt (ReferenceCurve::frequencyOfPoint (i));
    reference.valid = true;
    reference.name = "Captured";
    setParameterNormalised (ParamIds::specRefFactory, 0.0f);
    lastFactoryReference = 0;
    updateReadings();
    repaint();
}

void SpectrumComponent::clearReference()
{
    reference.invalidate();
    setParameterNormalised (ParamIds::specRefFactory, 0.0f);
    lastFactoryReference = 0;
    updateReadings();
    repaint();
}

bool SpectrumComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return std::any_of (files.begin(), files.end(), ReferenceFileReader::acceptsFileName);
}

void SpectrumComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;

    // Only the first name is tried. Read synchronously: the message thread waits for the analysis.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
    if (! reference.loadFromAudioFile (file))
        return;

    setParameterNormalised (ParamIds::specRefFactory, 0.0f);
    lastFactoryReference = 0;
    updateReadings();
    repaint();
}

// --- mouse --------------------------------------------------------------------------------------

void SpectrumComponent::mouseMove (const juce::MouseEvent& e)
{
    hoverX = e.position.x;
}

void SpectrumComponent::mouseExit (const juce::MouseEvent&)
{
    hoverX = -1.0f;
}

void SpectrumComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! pianoToggleBounds.contains (e.position))
        return;
    if (auto* piano = processor.apvts.getParameter (ParamIds::specPiano))
        piano->setValueNotifyingHost (piano->getValue() > 0.5f ? 0.0f : 1.0f);
}

void SpectrumComponent::updateSpectrogram()
{
    spectrogram.setSettings ((int) param (ParamIds::sgScale), (int) param (ParamIds::sgColour), param (ParamIds::sgFloor),
                             param (ParamIds::sgBias));
    const auto area = SpectrumGrid::contentArea (getWidth(), getHeight());
    spectrogram.update (processor.analysisRing, (int) param (ParamIds::channelMode),
                        processor.analysisSampleRate.load (std::memory_order_relaxed), param (ParamIds::sgFreeze) > 0.5f,
                        area, currentTilt, fMin, fMax);
}

// --- painting -----------------------------------------------------------------------------------

SpectrumPlotMapping SpectrumComponent::plotMapping() const noexcept
{
    return SpectrumGrid::plotMapping (getWidth(), getHeight(), fMin, fMax, displayBottom);
}

void SpectrumComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (isSpectrogram())
    {
        {
            // The image is opaque: the card under it would only be painted over.
            juce::Graphics::ScopedSaveState state (g);
            g.excludeClipRegion (spectrogram.imageArea (imageTopLeft));
            if (! g.isClipEmpty())
                painter.paintCard (g, w, h, "Spectrogram");
        }
        pianoToggleBounds = {};
        spectrogram.drawImage (g, imageTopLeft);
        spectrogram.drawAxis (g, SpectrumGrid::contentArea (w, h).toFloat(), fMin, fMax);
        return;
    }

    // A resize since the last update leaves readings built for another plot.
    if (! readings.isFor (spectrumFrame(), plotMapping()))
        updateReadings();
    painter.paintSpectrum (g, w, h, spectrumFrame());
    pianoToggleBounds = painter.pianoToggleBounds;
}

void SpectrumComponent::updateReadings()
{
    readings.build (spectrumFrame(), plotMapping());
}

SpectrumFrame SpectrumComponent::spectrumFrame() const
{
    SpectrumFrame frame;
    frame.smoothedDb = &smoothedDb;
    frame.historyDb = &historyDb;
    frame.averagePower = &averagePower;
    frame.toneAverage = &toneAverage;
    frame.toneAveragedFrames = toneAveragedFrames;
    frame.fftSize = fftSize;
    frame.sampleRate = processor.analysisSampleRate.load (std::memory_order_relaxed);
    frame.fMin = fMin;
    frame.fMax = fMax;
    frame.displayBottom = displayBottom;
    frame.currentTilt = currentTilt;
    frame.bands = (int) param (ParamIds::specBands);
    frame.colouring = param (ParamIds::staticColor) <= 0.5f && param (ParamIds::specFreqColor) > 0.5f;
    frame.historyOn = historyOn;
    frame.pianoShown = pianoShown;
    frame.compact = compact;
    frame.hoverX = hoverX;
    frame.reference = &reference;
    frame.showReferenceDiff = showReferenceDiff;
    frame.readings = &readings;
    return frame;
}
