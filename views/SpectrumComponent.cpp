/*
 * Draws the spectrum card from the processor's analysis ring. update runs once per display frame:
 * it follows the FFT-size parameter, glides tilt, range and frequency focus toward their
 * parameters, syncs the factory reference choice and, outside spectrogram mode, runs a windowed
 * FFT into smoothedDb and the history line, then asks for a repaint. paint draws the panel and,
 * outside spectrogram mode, the curve placed by plotMapping. Capturing, clearing or loading a
 * reference sets the factory choice parameter to 0 together with lastFactoryReference, so the next
 * update leaves the new curve alone.
 */
#include "views/SpectrumComponent.h"

#include <algorithm>
#include <cmath>

#include "views/ColourMaps.h"
#include "views/CurrentTheme.h"
#include "views/PanelPainter.h"
#include "views/SpectrumAnalysisMaths.h"

namespace
{
// Each update moves tilt and range a quarter of the remaining way, so a 12 dB jump is about 94%
// done after ten updates (0.75^10 ≈ 0.056).
constexpr float glideFraction = 0.25f;      // tilt and range, per update
constexpr float focusGlideFraction = 0.22f; // of the remaining log-frequency distance, per update
constexpr float dbGlideEpsilon = 1.0e-4f;
constexpr float frequencyGlideEpsilon = 1.0e-6f; // relative
// History falls 0.12 dB per update until the live spectrum meets it: a 60 dB drop takes 500
// updates.
constexpr float historyFallPerUpdate = 0.12f;    // dB

struct FocusRange
{
    float low, high;
};
// Indexed by the clamped focus choice: the full range, then low, mid and high bands.
constexpr FocusRange focusRanges[] = { { 20.0f, 20000.0f }, { 20.0f, 250.0f }, { 150.0f, 2500.0f }, { 1500.0f, 20000.0f } };

// Content area of a view of width w, height h: 8 in from every side, 18 more for the title, 15 for
// the frequency labels.
juce::Rectangle<float> contentArea (int w, int h)
{
    // A 400 x 300 view gives 384 x 251 at (8, 26); tiny views clamp to zero size.
    return { 8.0f, 26.0f, (float) std::max (0, w - 16), (float) std::max (0, h - 49) };
}
} // namespace

SpectrumComponent::SpectrumComponent (OrvantAudioProcessor& p) : processor (p)
{
    // Order 13 is 8192 points; the first update switches if the parameter asks for another size.
    setFftOrder (13);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

SpectrumComponent::~SpectrumComponent() = default;

float SpectrumComponent::param (const char* id) const
{
    auto* value = processor.apvts.getRawParameterValue (id);
    // A missing id reads as 0, which the callers treat as off or the first choice.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

void SpectrumComponent::setParameterNormalised (const char* id, float normalised)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (normalised);
}

bool SpectrumComponent::isSpectrogram() const
{
    // viewMode 2 forces the spectrogram, 1 the spectrum; any other value follows the parameter.
    if (viewMode == 2)
        return true;
    if (viewMode == 1)
        return false;
    return param (ParamIds::spectrogram) > 0.5f;
}

void SpectrumComponent::setFftOrder (int order)
{
    // Every buffer is rebuilt for the new size, so smoothing and history restart from the floor;
    // numBins is half the points, 4096 at order 13.
    fftOrder = order;
    fftSize = 1 << order;
    numBins = fftSize / 2;
    fft = std::make_unique<juce::dsp::FFT> (order);
    window = std::make_unique<juce::dsp::WindowingFunction<float>> ((size_t) fftSize,
                                                                    juce::dsp::WindowingFunction<float>::hann, true);
    leftSamples.assign ((size_t) fftSize, 0.0f);
    rightSamples.assign ((size_t) fftSize, 0.0f);
    fftData.assign ((size_t) fftSize * 2, 0.0f);
    smoothedDb.assign ((size_t) numBins, spectrumFloorDb);
    historyDb.assign ((size_t) numBins, spectrumFloorDb);
    historyWasOn = false;
}

float SpectrumComponent::binValueAt (float hz) const
{
    // Uses the rate the analysis ran at; nearestBin keeps the index in 1..numBins-1, skipping DC.
    const double rate = processor.analysisSampleRate.load (std::memory_order_relaxed);
    return smoothedDb[(size_t) nearestBin (hz, fftSize, rate, numBins)];
}

void SpectrumComponent::update()
{
    // Choice 4 gives order 13, 8192 points.
    const int order = (int) param (ParamIds::fftSize) + 9; // choices 0..6: 512..32768 points
    if (order != fftOrder)
        setFftOrder (order);

    updateGlides();

    pianoShown = ! compact && param (ParamIds::specPiano) > 0.5f;
    showReferenceDiff = param (ParamIds::specRefDiff) > 0.5f;

    updateFactoryReference();

    // The spectrogram branch leaves the spectrum and its history as they are.
    if (! isSpectrogram())
        updateSpectrum();

    repaint();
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

void SpectrumComponent::updateSpectrum()
{
    const float smoothing = param (ParamIds::specSmooth);
    const int mode = (int) param (ParamIds::channelMode);
    const int n = fftSize;

    // Reads the newest n sample pairs into buffers that setFftOrder sized to exactly n.
    processor.analysisRing.readLatest (leftSamples.data(), rightSamples.data(), n, 0);

    // The whole 2N buffer is cleared because the frequency-only transform uses all of it.
    std::fill (fftData.begin(), fftData.end(), 0.0f);
    for (int i = 0; i < n; ++i)
        fftData[(size_t) i] = monoMix (mode, leftSamples[(size_t) i], rightSamples[(size_t) i]);

    window->multiplyWithWindowingTable (fftData.data(), (size_t) n);
    // Only non-negative frequencies are computed; the first numBins entries then hold magnitudes.
    fft->performFrequencyOnlyForwardTransform (fftData.data(), true);

    // 2/N with a window summing to N: a full-scale sine centred on a bin reads 0 dB.
    const float scale = 2.0f / (float) n;
    // Each bin moves part of the way to the new level: attack's fraction when rising, release's
    // when falling.
    const float attack = spectrumAttack (smoothing);
    const float release = spectrumRelease (smoothing);
    for (int j = 0; j < numBins; ++j)
    {
        const float level = magnitudeToDb (scale * fftData[(size_t) j]);
        float& s = smoothedDb[(size_t) j];
        s += (level - s) * (level > s ? attack : release);
    }

    historyOn = param (ParamIds::specHistory) > 0.5f;
    if (historyOn)
    {
        // Each bin keeps the higher of its fallen history and the live level.
        for (int j = 0; j < numBins; ++j)
            historyDb[(size_t) j] = historyWasOn ? std::max (historyDb[(size_t) j] - historyFallPerUpdate, smoothedDb[(size_t) j])
                                                 : smoothedDb[(size_t) j]; // the line restarts at the live spectrum
    }
    // Remembering the last state lets switching history on restart the line at the live spectrum
    // instead of stale values.
    historyWasOn = historyOn;
}

// --- reference curve ----------------------------------------------------------------------------

void SpectrumComponent::captureReference()
{
    // Each reference point takes the smoothed level of the bin nearest its frequency.
    for (int i = 0; i < ReferenceCurve::numPoints; ++i)
        reference.points[(size_t) i] = binValueAt (ReferenceCurve::frequencyOfPoint (i));
    reference.valid = true;
    reference.name = "Captured";
    // Setting the parameter and lastFactoryReference to 0 together keeps the next update from
    // treating this as a new choice and replacing the curve.
    setParameterNormalised (ParamIds::specRefFactory, 0.0f);
    lastFactoryReference = 0;
    repaint();
}

void SpectrumComponent::clearReference()
{
    reference.invalidate();
    setParameterNormalised (ParamIds::specRefFactory, 0.0f);
    lastFactoryReference = 0;
    repaint();
}

bool SpectrumComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Matched by name ending only, in any case; whether the file decodes is left to
    // loadFromAudioFile.
    static const char* const endings[] = { ".wav", ".aif", ".aiff", ".flac", ".mp3", ".ogg" };
    for (const auto& name : files)
        for (const auto* ending : endings)
            if (name.endsWithIgnoreCase (ending))
                return true;
    return false;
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
    // Only a click inside the bounds paint last left flips the piano parameter between 0 and 1.
    if (! pianoToggleBounds.contains (e.position))
        return;
    if (auto* piano = processor.apvts.getParameter (ParamIds::specPiano))
        piano->setValueNotifyingHost (piano->getValue() > 0.5f ? 0.0f : 1.0f);
}

// --- painting -----------------------------------------------------------------------------------

SpectrumPlotMapping SpectrumComponent::plotMapping() const noexcept
{
    const auto area = contentArea (getWidth(), getHeight());
    // Up to 34 px on the left are kept for dB labels: a 384-wide area plots 350 px from x 42.
    const float labels = std::min (area.getWidth(), 34.0f);
    return { area.getX() + labels, area.getY(), area.getWidth() - labels, area.getHeight(), fMin, fMax, displayBottom };
}

void SpectrumComponent::paint (juce::Graphics& g)
{
    const bool spectrogram = isSpectrogram();
    drawPanel (g, getLocalBounds().toFloat(), spectrogram ? "Spectrogram" : "Spectrum");
    pianoToggleBounds = {};

    if (spectrogram)
        return;

    drawSpectrumCurve (g, plotMapping());
}

void SpectrumComponent::drawSpectrumCurve (juce::Graphics& g, const SpectrumPlotMapping& plot)
{
    const int count = std::max (1, (int) plot.width);
    columns.resize ((size_t) count);
    const double binHz = processor.analysisSampleRate.load (std::memory_order_relaxed) / fftSize;
    buildSpectrumColumns (smoothedDb, binHz, currentTilt, plot, columns);
    // The radius grows with width: at least 3, and 8 for 880 columns.
    smoothColumns (columns, columnValidLimit, std::max (3, count / 110), columnScratch);

    // Columns no bin reaches are bridged by the line.
    juce::Path line;
    bool started = false;
    for (int c = 0; c < count; ++c)
    {
        if (columns[(size_t) c] < columnValidLimit)
            continue;
        const juce::Point<float> pt (plot.x0 + (float) c, plot.dbToY (columns[(size_t) c]));
        if (started)
            line.lineTo (pt);
        else
            line.startNewSubPath (pt);
        started = true;
    }
    if (! started)
        return;

    auto fill = line;
    fill.lineTo (plot.x0 + plot.width, plot.y0 + plot.height);
    fill.lineTo (plot.x0, plot.y0 + plot.height);
    fill.closeSubPath();

    // The frequency ramp needs static colour off and frequency colouring on; otherwise the theme's
    // flat colour is used.
    const bool colouring = param (ParamIds::staticColor) <= 0.5f && param (ParamIds::specFreqColor) > 0.5f;
    const juce::PathStrokeType stroke (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    if (colouring)
    {
        auto ramp = [&plot] (float alpha)
        {
            // Stops sit at 0, 0.15 to 0.9 in steps of 0.15, and 1 across the plot's width; the
            // fill uses alpha 0.25, the line full alpha.
            juce::ColourGradient grad (accentRampColour (0.0f, alpha), plot.x0, 0.0f,
                                       accentRampColour (1.0f, alpha), plot.x0 + plot.width, 0.0f, false);
            for (int k = 1; k < 7; ++k)
                grad.addColour (0.15 * k, accentRampColour (0.15f * (float) k, alpha));
            return grad;
        };
        g.setGradientFill (ramp (0.25f));
        g.fillPath (fill);
        g.setGradientFill (ramp (1.0f));
        g.strokePath (line, stroke);
    }
    else
    {
        // The line is the opaque flat colour; the fill fades from a stronger alpha at the top to
        // nearly clear at the bottom.
        const auto flat = CurrentTheme::flat.withAlpha ((juce::uint8) 0xff);
        g.setGradientFill (juce::ColourGradient (flat.withAlpha ((juce::uint8) 0x59), plot.x0, plot.y0,
                                                 flat.withAlpha ((juce::uint8) 0x05), plot.x0, plot.y0 + plot.height, false));
        g.fillPath (fill);
        g.setColour (flat);
        g.strokePath (line, stroke);
    }
}
