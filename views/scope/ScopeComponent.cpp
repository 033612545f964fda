#include "views/scope/ScopeComponent.h"

#include <algorithm>
#include <cmath>

#include "views/style/CurrentTheme.h"
#include "views/style/JoinedRepaints.h"
#include "views/scope/ScopeMaths.h"

using namespace ScopeMaths;

namespace
{
bool isOn (const std::atomic<float>* p) { return p->load() > 0.5f; }
int choice (const std::atomic<float>* p) { return (int) p->load(); }
} // namespace

ScopeComponent::ScopeComponent (OrvantAudioProcessor& p)
    : processor (p),
      leftSamples ((size_t) bufferSamples),
      rightSamples ((size_t) bufferSamples),
      displaySamples ((size_t) bufferSamples),
      lowBand ((size_t) bufferSamples),
      midBand ((size_t) bufferSamples),
      highBand ((size_t) bufferSamples)
{
    auto& a = processor.apvts;
    params.ms = a.getRawParameterValue (ParamIds::scopeMs);
    params.channelMode = a.getRawParameterValue (ParamIds::channelMode);
    params.free = a.getRawParameterValue (ParamIds::scopeFree);
    params.bright = a.getRawParameterValue (ParamIds::scopeBright);
    params.antiFlicker = a.getRawParameterValue (ParamIds::scopeAntiFlicker);
    params.mirror = a.getRawParameterValue (ParamIds::scopeMirror);
    params.peakHist = a.getRawParameterValue (ParamIds::scopePeakHist);
    params.colourMap = a.getRawParameterValue (ParamIds::scopeColorMap);
    params.staticColour = a.getRawParameterValue (ParamIds::staticColor);
    params.colourMode = a.getRawParameterValue (ParamIds::scopeColorMode);
    params.focus = a.getRawParameterValue (ParamIds::focus);
    params.freeze = a.getRawParameterValue (ParamIds::scopeFreeze);
    params.zoom = a.getRawParameterValue (ParamIds::scopeZoom);

    setOpaque (false);
}

ScopeComponent::~ScopeComponent() = default;

void ScopeComponent::readParameters()
{
    channelModeValue = choice (params.channelMode);
    freeRun = isOn (params.free);
    brightness = params.bright->load();
    antiFlicker = params.antiFlicker->load();
    mirror = isOn (params.mirror);
    showPeakHistory = isOn (params.peakHist);
    colourMapIndex = choice (params.colourMap);
    colourMode = isOn (params.staticColour) ? (int) ScopeColourMode::Static : choice (params.colourMode);
    focusBand = choice (params.focus);
    frozen = isOn (params.freeze);
}

bool ScopeComponent::update()
{
    readParameters();
    columnsDrawnLastFrame = 0;
    auto& ring = processor.analysisRing;

    if (frozen)
    {
        // Samples written while frozen are skipped: scrolling resumes from the release point.
        lastWritePos = ring.getWritePos();
        pendingSamples = 0.0;
        return repaintIfChanged();
    }

    const double fs = processor.analysisSampleRate.load (std::memory_order_relaxed);
    const int n = ScopeMaths::windowSamples (params.ms->load(), fs, params.zoom->load());
    if (n != windowSamples)
    {
        windowSamples = n;
        writeColumn = 0;
        pendingSamples = 0.0;
        lowPass200 = lowPass2000 = 0.0f;
        bandStateValid = false;
        lastWritePos = ring.getWritePos();
        identicalColumns = 0;
        if (image.isValid())
            image.clear (image.getBounds(), CurrentTheme::background);
        std::fill (columnRows.begin(), columnRows.end(), juce::Range<int>());
    }

    imageMode = usesImage (freeRun, windowSamples, getWidth());

    const float a200 = onePoleCoefficient (200.0, fs);
    const float a2000 = onePoleCoefficient (2000.0, fs);

    if (imageMode)
        renderImageColumns (channelModeValue, a200, a2000);
    else
        renderTriggered (channelModeValue, a200, a2000);

    return repaintIfChanged();
}

bool ScopeComponent::repaintIfChanged()
{
    const bool plotChanged = plotGate.changed (plotState());
    if (wholeGate.changed (wholeState()))
    {
        repaint();
        rememberShownImage();
        return true;
    }
    if (! plotChanged)
        return false;
    repaintPlot();
    return true;
}

namespace
{
juce::Range<int> unite (juce::Range<int> a, juce::Range<int> b) noexcept
{
    return a.isEmpty() ? b : (b.isEmpty() ? a : a.getUnionWith (b));
}
} // namespace

void ScopeComponent::repaintPlot()
{
    const auto area = imageBounds();
    const auto before = shownImage;

    // The trace, the image's columns, the centre line and the peak history all stay inside the plot.
    const auto plot = juce::Rectangle<int> (plotLeft, plotTop, plotWidth (getWidth()), plotHeight (getHeight()))
                          .expanded (2)
                          .getIntersection (getLocalBounds());
    if (! imageMode)
    {
        // The triggered trace: the rows the old and the new trace touch, across the plot.
        const auto rowsBefore = shownTrace;
        rememberShownImage();
        if (rowsBefore.isEmpty() || shownTrace.isEmpty())
        {
            repaint (plot);
            return;
        }
        const auto rows = rowsBefore.getUnionWith (shownTrace);
        repaint (juce::Rectangle<int> (plotLeft, rows.getStart(), plotWidth (getWidth()), rows.getLength()).getIntersection (plot));
        return;
    }
    if (area.isEmpty() || area != before || (int) shownColumnRows.size() != imageWidth)
    {
        repaint (plot);
        rememberShownImage();
        return;
    }

    // The image only scrolled and took new columns: in each column on screen, the rows that neither the
    // old nor the new bar reaches stay background. Neighbouring groups of columns reaching about the same
    // rows share a rectangle (each costs the window a clear and a put of its own).
    constexpr int groups = 8;
    juce::Range<int> groupRows[groups];
    for (int x = 0; x < imageWidth; ++x)
    {
        auto& g = groupRows[x * groups / imageWidth];
        g = unite (g, unite (shownColumnRows[(size_t) x], columnRows[(size_t) ((writeColumn + x) % imageWidth)]));
    }
    rememberShownImage();

    JoinedRepaints bands (1.25, [this] (juce::Rectangle<int> r) { repaint (r); });
    for (int i = 0; i < groups; ++i)
    {
        const int x0 = area.getX() + i * imageWidth / groups, x1 = area.getX() + (i + 1) * imageWidth / groups;
        const auto rows = groupRows[i];
        if (! rows.isEmpty())
            bands.add ({ x0, area.getY() + rows.getStart(), x1 - x0, rows.getLength() });
    }
    bands.finish();
    if (showPeakHistory) // the strip above the image, its separator and the paths' reach into the image
        repaint (plot.withBottom (area.getY() + 3));
}

void ScopeComponent::rememberShownImage()
{
    shownTrace = imageMode ? juce::Range<int>()
                           : ScopeTracePainter::rowsTouched (displaySamples.data(), std::min (windowSamples, (int) displaySamples.size()),
                                                             getHeight());
    shownImage = imageBounds();
    shownColumnRows.resize ((size_t) std::max (imageWidth, 0));
    for (int x = 0; x < imageWidth && (int) columnRows.size() == imageWidth; ++x)
        shownColumnRows[(size_t) x] = columnRows[(size_t) ((writeColumn + x) % imageWidth)];
}

juce::Rectangle<int> ScopeComponent::imageBounds() const noexcept
{
    if (! imageMode || imageWidth <= 0 || ! image.isValid())
        return {};
    const float strip = showPeakHistory ? 0.24f * (float) plotHeight (getHeight()) : 0.0f;
    return { plotLeft, (int) ((float) plotTop + strip), imageWidth, image.getHeight() };
}

float ScopeComponent::bandRelease() const noexcept
{
    return bandEnvelopeRelease (antiFlicker, processor.analysisSampleRate.load (std::memory_order_relaxed));
}

DrawnState ScopeComponent::wholeState() const
{
    DrawnState s;
    s.addTheme().add (getWidth()).add (getHeight()).add (imageMode).add (colourMode).add (colourMapIndex);
    return s.add (brightness, 1.0e-4f).add (focusBand);
}

DrawnState ScopeComponent::plotState() const
{
    DrawnState s;
    if (imageMode)
        // A new window clears the image at once, before it draws any column.
        return s.add (showPeakHistory).add ((int) columnsDrawn).add (imageWidth).add (imageHeight).add (windowSamples);

    // A full-scale sample spans under half the plot height: 1e-4 is far below a pixel.
    const int n = std::min (windowSamples, (int) displaySamples.size());
    s.add (n).add (traceLead, 1.0e-3f).add (traceBefore, 1.0e-4f).add (displaySamples.data(), n, 1.0e-4f);
    if (colourMode != (int) ScopeColourMode::Static)
        s.add (lowBand.data(), n, 1.0e-3f).add (midBand.data(), n, 1.0e-3f).add (highBand.data(), n, 1.0e-3f);
    return s;
}

void ScopeComponent::renderTriggered (int channelMode, float a200, float a2000)
{
    const int n = windowSamples;
    const int k = std::min (n + triggerSearchSamples, bufferSamples);
    processor.analysisRing.readLatest (leftSamples.data(), rightSamples.data(), k, 0);

    // The trigger looks at the channel mix only, never at the focus band.
    const int searchEnd = k - n;
    for (int i = 0; i < searchEnd; ++i)
        displaySamples[(size_t) i] = mixChannels (leftSamples[(size_t) i], rightSamples[(size_t) i], channelMode);
    const int start = findRisingCrossing (displaySamples.data(), searchEnd);
    // Whole-sample triggering moves a steady tone by up to a sample from frame to frame: the trace is
    // shifted so that the crossing found between two samples sits on the plot's left edge.
    traceLead = start > 0 ? 1.0f - crossingFraction (displaySamples[(size_t) start - 1], displaySamples[(size_t) start]) : 0.0f;
    float lp200Before = 0.0f, lp2000Before = 0.0f;
    if (start > 0)
    {
        const float x = mixChannels (leftSamples[(size_t) start - 1], rightSamples[(size_t) start - 1], channelMode);
        traceBefore = focusSignal (x, splitStep (x, lp200Before, lp2000Before, a200, a2000), focusBand);
    }

    float lp200 = 0.0f, lp2000 = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) (start + i);
        const float x = mixChannels (leftSamples[j], rightSamples[j], channelMode);
        const auto bands = splitStep (x, lp200, lp2000, a200, a2000);
        const auto shown = maskBands (bands, focusBand);
        displaySamples[(size_t) i] = focusSignal (x, bands, focusBand);
        lowBand[(size_t) i] = shown.low;
        midBand[(size_t) i] = shown.mid;
        highBand[(size_t) i] = shown.high;
    }
    // The colour follows the bands' envelopes, not their instantaneous values: a 100 Hz sine's low band
    // passes zero twice a cycle while its mid band (shifted in phase) does not.
    const float decay = 1.0f - bandRelease();
    for (auto* band : { lowBand.data(), midBand.data(), highBand.data() })
        holdEnvelope (band, n, decay);
}

void ScopeComponent::renderImageColumns (int channelMode, float a200, float a2000)
{
    const int w = plotWidth (getWidth());
    const int h = ScopeMaths::imageHeight (plotHeight (getHeight()), showPeakHistory);
    if (w <= 0 || h <= 0)
        return;

    auto& ring = processor.analysisRing;

    if (w != imageWidth || h != imageHeight)
    {
        // A re-layout keeps the time scale, so the new image is drawn at once from the ring's newest
        // window instead of starting blank and taking the whole window to fill again.
        image = juce::Image (juce::Image::RGB, w, h, false);
        imageWidth = w;
        imageHeight = h;
        writeColumn = 0;
        pendingSamples = 0.0;
        lowPass200 = lowPass2000 = 0.0f;
        lowEnvelope = midEnvelope = highEnvelope = 0.0f;
        bandStateValid = false;
        peakHold = {};
        peakHistory.assign ((size_t) w, Vec3 {});
        columnRows.assign ((size_t) w, juce::Range<int>());
        identicalColumns = 0;
        lastWritePos = ring.getWritePos();
        refillImage (channelMode, a200, a2000);
        return;
    }

    if ((int) peakHistory.size() != w)
        peakHistory.resize ((size_t) w);

    const double f = samplesPerColumn (windowSamples, w);
    const int s = samplesAnalysedPerColumn (f);

    const uint32_t now = ring.getWritePos();
    const uint32_t delta = counterDelta (now, lastWritePos);
    lastWritePos = now;

    const auto plan = planColumns (pendingSamples, delta, ring.capacity, f, w);
    pendingSamples = plan.pending;
    if (plan.columns <= 0)
        return;

    const int nc = plan.columns;
    const int total = (int) std::min<int64_t> ((int64_t) nc * s, bufferSamples);
    const int delay = (int) pendingSamples;
    const int warm = bandWarmUp (now - (uint32_t) delay - (uint32_t) total,
                                 std::min (bufferSamples, ring.capacity) - total - delay);
    ring.readLatest (leftSamples.data(), rightSamples.data(), warm + total, delay);

    ColumnWriter writer (image, channelMode, a200, a2000, bandRelease());
    warmUpBands (writer, warm);
    int index = warm;
    for (int c = 0; c < nc; ++c)
    {
        const int end = std::min (index + s, warm + total);
        drawColumn (writer, index, end);
        index = end;
    }
    bandStateEnd = now - (uint32_t) delay;
    bandStateValid = true;
    columnsDrawnLastFrame = nc;
    // Every column on show was already equal to the newest before this frame: nothing moved.
    if (identicalColumns < imageWidth + nc)
        columnsDrawn += (std::uint32_t) nc;
}

void ScopeComponent::refillImage (int channelMode, float a200, float a2000)
{
    // The whole width at f samples per column, ending at the newest sample. Column c takes the
    // samples from floor(c f) to floor((c + 1) f) of the copy, so the columns cover the window exactly.
    const double f = samplesPerColumn (windowSamples, imageWidth);
    const int total = (int) std::min<int64_t> ((int64_t) std::ceil ((double) imageWidth * f),
                                               std::min (bufferSamples, processor.analysisRing.capacity));
    if (total <= 0)
    {
        image.clear (image.getBounds(), CurrentTheme::background);
        std::fill (columnRows.begin(), columnRows.end(), juce::Range<int>());
        return;
    }
    auto& ring = processor.analysisRing;
    const uint32_t now = ring.getWritePos();
    const int warm = bandWarmUp (now - (uint32_t) total, std::min (bufferSamples, ring.capacity) - total);
    ring.readLatest (leftSamples.data(), rightSamples.data(), warm + total, 0);

    ColumnWriter writer (image, channelMode, a200, a2000, bandRelease());
    warmUpBands (writer, warm);
    const double offset = (double) total - (double) imageWidth * f; // 0..1: the copy's extra sample
    for (int c = 0; c < imageWidth; ++c)
    {
        const int from = juce::jlimit (0, total, (int) std::floor (offset + c * f));
        const int to = juce::jlimit (from, total, (int) std::floor (offset + (c + 1) * f));
        drawColumn (writer, warm + from, warm + to);
    }
    bandStateEnd = now;
    bandStateValid = true;
    columnsDrawnLastFrame = imageWidth;
}

ScopeComponent::ColumnWriter::ColumnWriter (juce::Image& image, int mode, float a200In, float a2000In, float releaseIn)
    : data (image, juce::Image::BitmapData::writeOnly),
      channelMode (mode),
      a200 (a200In),
      a2000 (a2000In),
      release (releaseIn),
      centre ((float) image.getHeight() * 0.5f),
      scale ((float) image.getHeight() * 0.46f)
{
}

int ScopeComponent::bandWarmUp (uint32_t blockStart, int room) const noexcept
{
    // Signed: a block that starts before the last analysed sample (columns of f < S samples overlap) has
    // no gap.
    const auto gap = (int64_t) (int32_t) (blockStart - bandStateEnd);
    const int warm = bandWarmUpSamples (bandStateValid, gap, antiFlicker,
                                        processor.analysisSampleRate.load (std::memory_order_relaxed));
    return std::clamp (warm, 0, std::max (room, 0));
}

forcedinline float ScopeComponent::analyseSample (const ColumnWriter& writer, int index, Bands& bands) noexcept
{
    const float x = mixChannels (leftSamples[(size_t) index], rightSamples[(size_t) index], writer.channelMode);
    bands = splitStep (x, lowPass200, lowPass2000, writer.a200, writer.a2000);
    lowEnvelope = envelopeStep (lowEnvelope, std::abs (bands.low), envelopeAttack, writer.release);
    midEnvelope = envelopeStep (midEnvelope, std::abs (bands.mid), envelopeAttack, writer.release);
    highEnvelope = envelopeStep (highEnvelope, std::abs (bands.high), envelopeAttack, writer.release);
    return x;
}

void ScopeComponent::warmUpBands (const ColumnWriter& writer, int n) noexcept
{
    if (! bandStateValid)
        lowPass200 = lowPass2000 = lowEnvelope = midEnvelope = highEnvelope = 0.0f;
    Bands bands {};
    for (int index = 0; index < n; ++index)
        analyseSample (writer, index, bands);
}

void ScopeComponent::drawColumn (ColumnWriter& writer, int from, int to)
{
    float maximum = -1.0e9f, minimum = 1.0e9f;
    Vec3 peak;
    for (int index = from; index < to; ++index)
    {
        Bands bands {};
        const float x = analyseSample (writer, index, bands);
        const float shown = focusSignal (x, bands, focusBand);
        maximum = std::max (maximum, shown);
        minimum = std::min (minimum, shown);
        peak.low = std::max (peak.low, lowEnvelope);
        peak.mid = std::max (peak.mid, midEnvelope);
        peak.high = std::max (peak.high, highEnvelope);
    }
    if (maximum < minimum)
        maximum = minimum = 0.0f;

    const auto shownPeak = maskBands ({ peak.low, peak.mid, peak.high }, focusBand);
    const auto colour = segmentColour (shownPeak.low, shownPeak.mid, shownPeak.high);

    // The history keeps all three bands whatever the focus.
    peakHold.low = std::max (peakHold.low * 0.9f, peak.low);
    peakHold.mid = std::max (peakHold.mid * 0.9f, peak.mid);
    peakHold.high = std::max (peakHold.high * 0.9f, peak.high);
    peakHistory[(size_t) writeColumn] = peakHold;

    float top, bottom;
    if (mirror)
    {
        top = std::max (std::abs (maximum), std::abs (minimum));
        bottom = -top;
    }
    else
    {
        top = std::max (maximum, 0.0f);
        bottom = std::min (minimum, 0.0f);
    }
    const float y0 = writer.centre - juce::jlimit (-1.0f, 1.0f, top) * writer.scale;
    const float y1 = writer.centre - juce::jlimit (-1.0f, 1.0f, bottom) * writer.scale;
    writeColumnPixels (writer.data, y0, y1, colour);

    DrawnState column;
    column.add (y0, 1.0f / 64.0f).add (y1, 1.0f / 64.0f).add ((std::uint64_t) colour.getARGB());
    if (showPeakHistory)
        column.add (peakHold.low, 1.0e-4f).add (peakHold.mid, 1.0e-4f).add (peakHold.high, 1.0e-4f);
    identicalColumns = column.value() == lastColumnState ? identicalColumns + 1 : 0;
    lastColumnState = column.value();

    writeColumn = (writeColumn + 1) % imageWidth;
}

void ScopeComponent::writeColumnPixels (juce::Image::BitmapData& data, float y0, float y1, juce::Colour colour)
{
    // Every row is written, so the column fully replaces the old one.
    const auto background = CurrentTheme::background;
    const auto backgroundPixel = background.getPixelARGB();
    const auto colourPixel = colour.getPixelARGB();

    // Rows with coverage above 0; a bar that is not finite may have coloured any of them.
    auto& used = columnRows[(size_t) writeColumn];
    if (std::isfinite (y0) && std::isfinite (y1))
        used = juce::Range<float> (std::max (y0, 0.0f), std::min (y1, (float) imageHeight)).isEmpty()
                   ? juce::Range<int>()
                   : juce::Range<int> (std::max ((int) std::floor (y0), 0), std::min ((int) std::ceil (y1), imageHeight));
    else
        used = { 0, imageHeight };

    auto* pixel = data.getPixelPointer (writeColumn, 0);
    for (int row = 0; row < imageHeight; ++row, pixel += data.lineStride)
    {
        const float coverage = rowCoverage (row, y0, y1);
        auto* dest = reinterpret_cast<juce::PixelRGB*> (pixel);
        if (coverage <= 0.0f)
            dest->set (backgroundPixel);
        else if (coverage >= 1.0f)
            dest->set (colourPixel);
        else
            dest->set (background.interpolatedWith (colour, coverage).getPixelARGB());
    }
}

juce::Colour ScopeComponent::segmentColour (float low, float mid, float high) const noexcept
{
    return ScopeColours::segmentColour (low, mid, high, { colourMode, colourMapIndex, brightness });
}

//==============================================================================
void ScopeComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    card.refresh (w, h);
    const int pw = plotWidth (w), ph = plotHeight (h);
    if (imageMode && imageWidth > 0 && image.isValid())
    {
        paintImage (g, pw, ph);
        return;
    }

    // Free-scroll without room for an image: the arrays belong to some earlier triggered frame and a
    // long window would mean hundreds of thousands of sub-pixel segments that draw nothing visible.
    const int segments = imageMode ? 0 : windowSamples;
    tracePainter.paint (g, card, w, h,
                        { displaySamples.data(), lowBand.data(), midBand.data(), highBand.data(), segments, traceLead,
                          traceBefore },
                        { colourMode, colourMapIndex, brightness });
}

void ScopeComponent::paintImage (juce::Graphics& g, int pw, int ph)
{
    const float strip = showPeakHistory ? 0.24f * (float) ph : 0.0f;
    const float top = (float) plotTop + strip;
    const float imagePlotHeight = (float) ph - strip;
    const auto area = imageBounds();
    const int y = area.getY();
    const int ih = area.getHeight();
    // A repaint of some of the image's rows alone needs neither the card nor the strip (whose paths
    // reach into the image's top rows).
    const bool insideImage = area.withTrimmedTop (showPeakHistory ? 3 : 0).contains (g.getClipBounds());
    if (! insideImage)
        card.draw (g, area);

    // Oldest column at the left: the ring's tail first, then its head.
    const int tail = imageWidth - writeColumn;
    g.drawImage (image, plotLeft, y, tail, ih, writeColumn, 0, tail, ih);
    if (writeColumn > 0)
        g.drawImage (image, plotLeft + tail, y, writeColumn, ih, 0, 0, writeColumn, ih);

    g.setColour (CurrentTheme::raised);
    g.drawHorizontalLine (roundHalfEven (top + imagePlotHeight * 0.5f), (float) plotLeft, (float) (plotLeft + pw));

    if (insideImage || ! showPeakHistory || (int) peakHistory.size() != imageWidth || pw <= 0 || strip <= 0.0f)
        return;

    const float base = (float) plotTop + strip - 1.0f;
    const float span = 0.92f * strip;
    for (auto& path : peakPaths)
    {
        path.clear();
        path.preallocateSpace (3 * imageWidth + 3);
    }
    for (int i = 0; i < imageWidth; ++i)
    {
        const auto& v = peakHistory[(size_t) ((writeColumn + i) % imageWidth)];
        const float x = (float) (plotLeft + i);
        const float values[3] = { v.low, v.mid, v.high };
        for (int b = 0; b < 3; ++b)
        {
            const float py = base - juce::jlimit (0.0f, 1.0f, values[b]) * span;
            if (i == 0)
                peakPaths[b].startNewSubPath (x, py);
            else
                peakPaths[b].lineTo (x, py);
        }
    }

    const juce::Colour colours[3] = { juce::Colour::fromFloatRGBA (1.0f, 0.15f, 0.15f, 0.9f),
                                      juce::Colour::fromFloatRGBA (0.1f, 1.0f, 0.3f, 0.9f),
                                      juce::Colour::fromFloatRGBA (0.35f, 0.45f, 1.0f, 0.9f) };
    const juce::PathStrokeType stroke (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (int b = 0; b < 3; ++b)
    {
        g.setColour (colours[b]);
        g.strokePath (peakPaths[b], stroke);
    }

    g.setColour (CurrentTheme::track.withAlpha ((juce::uint8) 0x99));
    g.drawHorizontalLine (roundHalfEven ((float) plotTop + strip), (float) plotLeft, (float) (plotLeft + pw));
}
