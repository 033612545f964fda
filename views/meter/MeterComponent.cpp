/*
 * Measures a window of stereo audio once per display frame and decides which parts of the meter to
 * repaint. update copies the newest windowSize pairs of the processor's analysis ring, reads the
 * parameters, band-splits the copies when a focus band is set, measures stereo or one channel,
 * smooths the levels and copies the loudness meter's values. When wholeState changes it lays the
 * card out again and repaints all of it. Otherwise repaintChangedParts compares what is drawn with
 * what would be drawn and repaints only the rectangles that differ, listing them for pendingParts
 * until paint clears them.
 */
#include "views/meter/MeterComponent.h"

#include <cmath>
#include <cstring>

#include "engine/dsp/FocusSplit.h"
#include "views/meter/LoudnessTargets.h"
#include "views/meter/MeterLayout.h"
#include "views/meter/MeterMeasurement.h"
#include "views/meter/MeterReadouts.h"

namespace
{
// These are the channelMode choice's indices: update sends stereoMode to measureStereo and every
// other value to measureMono.
enum ChannelMode
{
    stereoMode = 0,
    midMode = 1,
    sideMode = 2,
    leftMode = 3
};

// Choice parameters hold their index as a float, and the cast truncates toward zero.
int choiceOf (const std::atomic<float>* p) noexcept { return (int) p->load (std::memory_order_relaxed); }

// Shared names, so a frame assigns references instead of building strings.
const juce::String& channelName (char c)
{
    // Built once and returned by reference, so assigning one to channelNames builds no new string
    // each frame.
    static const juce::String l ("L"), r ("R"), m ("M"), s ("S");
    switch (c)
    {
        case 'L': return l;
        case 'M': return m;
        case 'S': return s;
        // Any character other than L, M and S names the right channel.
        default: return r;
    }
}

float rmsOf (double sumOfSquares) noexcept
{
    // Worked: a window held at 0.5 sums to 0.25 x windowSize, so the RMS is 0.5.
    return (float) std::sqrt (sumOfSquares / (double) MeterComponent::windowSize);
}
} // namespace

MeterComponent::MeterComponent (OrvantAudioProcessor& p)
    : processor (p),
      leftSamples ((size_t) windowSize, 0.0f),
      rightSamples ((size_t) windowSize, 0.0f),
      targetBox (juce::String())
{
    ringCopy.prepare (windowSize);
    for (int i = 0; i < numLoudnessTargets; ++i)
        targetBox.addItem (loudnessTargetName (i), i + 1);
    targetBox.setTextWhenNothingSelected ("Target");
    targetBox.setJustificationType (juce::Justification::centredRight);
    targetBox.setTooltip ("Loudness target - bars go red when louder than the platform ceiling.");

    targetAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        processor.apvts, ParamIds::loudTarget, targetBox);
    addAndMakeVisible (targetBox);

    auto& tree = processor.apvts;
    // These pointers are read with relaxed loads in every update.
    channelModeParam = tree.getRawParameterValue (ParamIds::channelMode);
    focusParam = tree.getRawParameterValue (ParamIds::focus);
    staticColorParam = tree.getRawParameterValue (ParamIds::staticColor);
    meterSpeedParam = tree.getRawParameterValue (ParamIds::meterSpeed);
    vuRefParam = tree.getRawParameterValue (ParamIds::vuRef);
    meterScaleParam = tree.getRawParameterValue (ParamIds::meterScale);
    loudTargetParam = tree.getRawParameterValue (ParamIds::loudTarget);
}

MeterComponent::~MeterComponent() = default;

int MeterComponent::loudTargetChoice() const noexcept { return choiceOf (loudTargetParam); }

MeterReadout MeterComponent::dynamicsReadout (int ch) const
{
    return channelDynamicsReadout (peakHoldDb[ch], displayRmsDb[ch], rmsDb[ch]);
}

LoudnessPanelReadouts MeterComponent::panelReadouts() const
{
    return loudnessPanelReadouts (truePeakDb, loudnessRange, integratedLufs, shortTermLufs, maxMomentaryLufs,
                                  maxShortTermLufs);
}

void MeterComponent::resized()
{
    const auto box = targetBoxBounds ((float) getWidth(), (float) getHeight());
    // The box is hidden when the layout leaves it no room.
    targetBox.setVisible (! box.isEmpty());
    if (! box.isEmpty())
        targetBox.setBounds (box);
}

void MeterComponent::paint (juce::Graphics& g)
{
    painter.paint (g, *this);
    // Everything queued since the last paint is now drawn, so the list starts empty again.
    numParts = 0;
    wholePending = false;
}

const juce::Rectangle<int>* MeterComponent::pendingParts (int& count) const noexcept
{
    count = numParts;
    // A null result means the whole component is pending, whatever count says.
    return wholePending ? nullptr : parts;
}

bool MeterComponent::update()
{
    // The ring is synced before readLatest, so the copy holds the newest windowSize pairs.
    ringCopy.sync (processor.analysisRing);
    ringCopy.readLatest (leftSamples.data(), rightSamples.data(), windowSize, 0);

    const int mode = choiceOf (channelModeParam);
    focusBand = choiceOf (focusParam);
    // A staticColour value below 0.5 means the bars are coloured by level.
    coloured = staticColorParam->load (std::memory_order_relaxed) < 0.5f;
    speed = meterSpeedParam->load (std::memory_order_relaxed);
    vuReference = vuRefParam->load (std::memory_order_relaxed);
    kOffset = kScaleOffset (choiceOf (meterScaleParam));

    // The band filter runs in place on the copies, so every window measurement below sees only
    // that band.
    if (focusBand != (int) FocusBand::Full)
    {
        const double fs = processor.analysisSampleRate.load (std::memory_order_relaxed);
        splitFocusBand (leftSamples.data(), windowSize, (FocusBand) focusBand, fs);
        splitFocusBand (rightSamples.data(), windowSize, (FocusBand) focusBand, fs);
    }

    if (mode == stereoMode)
        measureStereo();
    else
        measureMono (mode);

    // This must run after measuring, because the ballistics read this frame's peakDb and rmsDb.
    applyBallistics();
    copyLoudness();

    if (wholeGate.changed (wholeState()))
    {
        // Layout and regions are worked out only when the whole state changes; the component's
        // size is part of that state.
        layout = MeterLayout::compute ((float) getWidth(), (float) getHeight());
        regions = meterRegions (layout, (float) getWidth());
        // This runs with everything set so that the drawn bars, readouts and gates record this
        // frame's state. It queues no parts, because the whole card repaints.
        repaintChangedParts (true);
        wholePending = true;
        repaint();
        return true;
    }
    return repaintChangedParts (false);
}

namespace
{
// A hundredth of a dB is a fraction of a pixel on the tallest bar, and below the readouts' digits.
constexpr float levelStep = 0.01f;


// This is the float's bit pattern, so any change counts, including +0 becoming -0.
std::uint64_t exactBits (float v) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &v, sizeof bits);
    return bits;
}

// Covers the text as drawn, its length and its ink, so the same string in a new colour still
// repaints.
std::uint64_t readoutState (const MeterReadout& r) noexcept
{
    DrawnState s;
    for (int i = 0; i < r.text.length; ++i)
        s.add ((int) r.text.chars[i]);
    return s.add (r.text.length).add ((int) r.ink).value();
}
} // namespace

void MeterComponent::repaintPart (juce::Rectangle<float> area)
{
    // Takes the whole pixels covering the area, clipped to the component; an empty result repaints
    // nothing.
    const auto r = area.getSmallestIntegerContainer().getIntersection (getLocalBounds());
    if (r.isEmpty())
        return;
    if (numParts < maxPendingParts)
        parts[numParts++] = r;
    else
        wholePending = true;
    repaint (r);
}

// Compares each part's drawn state with this frame's, marks the areas that differ and queues them;
// returns whether anything differed. With everything set it only records the new state and queues
// nothing.
bool MeterComponent::repaintChangedParts (bool everything)
{
    bool changed = false;
    // Changes are gathered into one rectangle per bar and per kind of part: every rectangle is a
    // separate clear and a separate transfer to the display server.
    juce::Rectangle<float> part;
    const auto mark = [&] (juce::Rectangle<float> area)
    {
        changed = true;
        // Marks made between two flushes merge into a single rectangle.
        part = part.isEmpty() ? area : part.getUnion (area);
    };
    const auto flush = [&]
    {
        if (! everything && ! part.isEmpty())
            repaintPart (part);
        part = {};
    };

    // Bars, in the painter's order. A bar's fill gradient is fixed to the bar, so only the rows between
    // its old and new tops change (with the rounded corners), and the marker's old and new rows.
    struct Bar
    {
        juce::Rectangle<float> rect;
        float level, marker;
        bool warn;
    };
    // drawnBars is indexed by position here, so the order must stay the same from frame to frame.
    // The stereo and mono sets differ in count, and numChannels is part of wholeState, so
    // switching between them repaints everything.
    Bar bars[maxBars];
    int numBars = 0;
    if (numChannels == 2)
    {
        const auto r = stereoBarRects (layout);
        bars[numBars++] = { r.left, rmsDb[0], fallingPeakDb[0], clipLevel[0] > 0.0f };
        bars[numBars++] = { r.mean, meanRmsDb, meanRmsHoldDb, false };
        bars[numBars++] = { r.right, rmsDb[1], fallingPeakDb[1], clipLevel[1] > 0.0f };
        bars[numBars++] = { r.mid, midRmsDb, midPeakDb, false };
        bars[numBars++] = { r.side, sideRmsDb, sidePeakDb, false };
    }
    else
    {
        bars[numBars++] = { monoBarRect (layout), rmsDb[0], fallingPeakDb[0], clipLevel[0] > 0.0f };
    }
    for (int i = 0; i < numBars; ++i)
    {
        const auto& b = bars[i];
        auto& drawn = drawnBars[i];
        // Exact positions: the renderer's anti-aliasing of the rounded ends can change with any shift.
        const float top = meterLevelToY (b.rect, b.level);
        const float marker = meterLevelToY (b.rect, b.marker);
        const auto rows = [&b] (float y0, float y1)
        {
            // Worked: a top moving from y 100 to y 90 repaints y 87 .. 103, 1 px wider than the
            // bar on each side.
            return juce::Rectangle<float>::leftTopRightBottom (b.rect.getX() - 1.0f, std::min (y0, y1) - 3.0f,
                                                              b.rect.getRight() + 1.0f, std::max (y0, y1) + 3.0f);
        };
        if (top != drawn.top)
            mark (rows (drawn.top, top));
        if (marker != drawn.marker || b.warn != drawn.warn)
        {
            // Both the row the marker leaves and the row it reaches are marked; a change of warn
            // alone recolours the marker in place.
            mark (rows (drawn.marker, drawn.marker));
            mark (rows (marker, marker));
        }
        drawn = { top, marker, b.warn };
        flush();
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const bool lit = clipLevel[ch] > 0.0f;
        // The lamps share one region, so a change on either channel repaints it.
        if (lit != drawnLamps[ch])
            mark (regions.lamps.toFloat());
        drawnLamps[ch] = lit;
    }
    flush();

    // Readouts: the texts as drawn, so a level that moves within a digit changes nothing. One rectangle
    // per bar's column: across the whole row it would bring unchanged readouts of other bars into it.
    int cell = 0;
    const auto readout = [&] (juce::Rectangle<float> area, const MeterReadout& r)
    {
        // readoutGates are taken in call order through cell, so every frame must call readout in
        // the same sequence. A row of height 0 still updates its gate but repaints nothing.
        if (readoutGates[cell++].changed (DrawnState().add (readoutState (r))) && area.getHeight() > 0.0f)
            mark (area);
    };
    const auto channelReadouts = [&] (int ch, juce::Rectangle<float> bar)
    {
        readout (channelReadoutCell (bar, layout.peakRow), channelPeakReadout (peakHoldDb[ch], kOffset));
        readout (channelReadoutCell (bar, layout.rmsRow), channelRmsReadout (displayRmsDb[ch], kOffset));
        readout (channelReadoutCell (bar, layout.dynRow), dynamicsReadout (ch));
        flush();
    };
    if (numChannels == 2)
    {
        const auto r = stereoBarRects (layout);
        channelReadouts (0, r.left);
        channelReadouts (1, r.right);
        readout (midSideReadoutCell (r.mid, layout.peakRow), midSidePeakReadout (midPeakDb, kOffset));
        readout (midSideReadoutCell (r.mid, layout.rmsRow), midSideRmsReadout (midRmsDb, kOffset));
        flush();
        readout (midSideReadoutCell (r.side, layout.peakRow), midSidePeakReadout (sidePeakDb, kOffset));
        readout (midSideReadoutCell (r.side, layout.rmsRow), midSideRmsReadout (sideRmsDb, kOffset));
        flush();
    }
    else
    {
        channelReadouts (0, monoBarRect (layout));
    }

    // Loudness panel: each row's bar when its lit part or colour changes, each value when its text does.
    if (layout.hasLoudness)
    {
        // The target sets the fill colours and the readouts, so it is read every frame.
        const float target = targetLoudness (loudTargetChoice());
        const float rowValues[3] { momentaryLufs, shortTermLufs, integratedLufs };
        for (int i = 0; i < 3; ++i)
        {
            const auto row = loudnessRowGeometry (loudnessRowRect (layout, i));
            const auto fill = loudnessRowFill (row.bar, rowValues[i], target, coloured);
            // The state is the lit part's exact right edge, whether it is empty, and its colour,
            // so a fill that moves by less than a pixel still repaints.
            const auto fillState = DrawnState().add (exactBits (fill.lit.getRight())).add (fill.lit.isEmpty())
                                       .add ((std::uint64_t) fill.colour.getARGB());
            if (loudnessRowGates[i].changed (fillState))
                mark (row.bar.expanded (1.0f, 3.0f)); // with the target marker standing out of it
            readout (row.value, loudnessRowReadout (rowValues[i], target));
            flush();
        }
        const auto panel = panelReadouts();
        // The panel has three rows of two cells each.
        for (int row = 0; row < 3; ++row)
            for (int side = 0; side < 2; ++side)
                readout (loudnessReadoutValue (loudnessReadoutCell (layout, row, side == 1)), panel.cells[row][side]);
        flush();
    }

    // Each needle runs from the pivot (under its 5-px cap) to its tip, 1.8 px thick.
    const auto dial = vuDial (layout);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The needles follow the slow RMS, measured relative to the VU reference.
        const auto tip = vuNeedleTip (dial, slowRmsDb[ch] - vuReference);
        // The needle repaints only while the dial is shown; the tip is recorded either way.
        if (tip != drawnTips[ch] && layout.hasVu)
        {
            for (auto end : { drawnTips[ch], tip })
                mark (juce::Rectangle<float> (dial.pivot, end).expanded (4.0f));
        }
        drawnTips[ch] = tip;
    }
    flush();
    return changed;
}

DrawnState MeterComponent::wholeState() const
{
    DrawnState s;
    // Each of these changes the whole card: size, theme, channel count, colour mode and focus
    // band.
    s.addTheme().add (getWidth()).add (getHeight()).add (numChannels).add (coloured).add (focusBand);
    // The VU reference and scale offset enter at levelStep's resolution, so changes below a
    // hundredth of a dB do not count.
    s.add (vuReference, levelStep).add (kOffset, levelStep).add (loudTargetChoice());
    for (int i = 0; i < numChannels; ++i)
        s.add ((std::uint64_t) channelNames[i].hashCode64());
    return s;
}

void MeterComponent::measureStereo()
{
    const float* l = leftSamples.data();
    const float* r = rightSamples.data();
    double sumL = 0, sumR = 0, sumM = 0, sumS = 0;
    float maxL = 0, maxR = 0, maxM = 0, maxS = 0;

    for (int i = 0; i < windowSize; ++i)
    {
        // Mid and side are half-sums: l = r = 0.5 gives m = 0.5 and s = 0.
        const float m = (l[i] + r[i]) * 0.5f;
        const float s = (l[i] - r[i]) * 0.5f;
        // The sums are kept in double so they stay precise over the whole window.
        sumL += (double) l[i] * l[i];
        sumR += (double) r[i] * r[i];
        sumM += (double) m * m;
        sumS += (double) s * s;
        maxL = std::max (maxL, std::abs (l[i]));
        maxR = std::max (maxR, std::abs (r[i]));
        maxM = std::max (maxM, std::abs (m));
        maxS = std::max (maxS, std::abs (s));
    }

    const float rmsL = rmsOf (sumL), rmsR = rmsOf (sumR);
    rmsDb[0] = meterLevelDb (rmsL);
    rmsDb[1] = meterLevelDb (rmsR);

    // The processor's block peaks see every sample; a focus band exists only in the window.
    const bool full = focusBand == (int) FocusBand::Full;
    peakDb[0] = meterLevelDb (full ? processor.peakLevel[0].load (std::memory_order_relaxed) : maxL);
    peakDb[1] = meterLevelDb (full ? processor.peakLevel[1].load (std::memory_order_relaxed) : maxR);

    midRmsDb = meterLevelDb (rmsOf (sumM));
    sideRmsDb = meterLevelDb (rmsOf (sumS));
    midPeakDb = meterLevelDb (maxM);
    sidePeakDb = meterLevelDb (maxS);
    numChannels = 2;

    const auto b = meterBallistics (speed);
    // The mean bar takes the dB of the average of the two linear RMS values: 0.5 and 0.1 give 0.3.
    const float mean = meterLevelDb ((rmsL + rmsR) * 0.5f);
    // This is smoothed here rather than in applyBallistics, so the mean bar keeps its last values
    // while a mono mode is shown.
    meanRmsDb = glide (meanRmsDb, mean, b.a1);
    meanRmsHoldDb = fallingHold (meanRmsHoldDb, mean, b.f1);

    channelNames[0] = channelName ('L');
    channelNames[1] = channelName ('R');
}

void MeterComponent::measureMono (int mode)
{
    const float* l = leftSamples.data();
    const float* r = rightSamples.data();
    double sum = 0;
    float peak = 0;

    auto accumulate = [&] (auto sampleAt)
    {
        for (int i = 0; i < windowSize; ++i)
        {
            const float x = sampleAt (i);
            sum += (double) x * x;
            peak = std::max (peak, std::abs (x));
        }
    };

    // Mid and side have no processor peak, so they always use the window's peak.
    bool windowPeakOnly = false;
    char name = 'R';
    int peakChannel = 1;

    if (mode == midMode)
    {
        accumulate ([&] (int i) { return (l[i] + r[i]) * 0.5f; });
        windowPeakOnly = true;
        name = 'M';
    }
    else if (mode == sideMode)
    {
        accumulate ([&] (int i) { return (l[i] - r[i]) * 0.5f; });
        windowPeakOnly = true;
        name = 'S';
    }
    else if (mode == leftMode)
    {
        accumulate ([&] (int i) { return l[i]; });
        name = 'L';
        peakChannel = 0;
    }
    else
    {
        // The remaining case is right, which keeps the channel-1 processor peak and the name set
        // above.
        accumulate ([&] (int i) { return r[i]; });
    }

    rmsDb[0] = meterLevelDb (rmsOf (sum));
    const bool useProcessorPeak = ! windowPeakOnly && focusBand == (int) FocusBand::Full;
    peakDb[0] = meterLevelDb (useProcessorPeak ? processor.peakLevel[peakChannel].load (std::memory_order_relaxed) : peak);
    numChannels = 1;
    channelNames[0] = channelName (name);
}

void MeterComponent::applyBallistics()
{
    const auto b = meterBallistics (speed);
    for (int i = 0; i < numChannels; ++i)
    {
        // The falling peak drops at a fixed rate, whatever the speed setting.
        fallingPeakDb[i] = fallingHold (fallingPeakDb[i], peakDb[i], fallingPeakFallDb);
        clipLevel[i] = clipLampStep (clipLevel[i], peakDb[i]);
        peakHoldDb[i] = fallingHold (peakHoldDb[i], peakDb[i], b.f2);
        slowRmsDb[i] = glide (slowRmsDb[i], rmsDb[i], b.a4);
        // Rising levels glide at a2 and falling ones at a3.
        displayRmsDb[i] = glide (displayRmsDb[i], rmsDb[i], rmsDb[i] > displayRmsDb[i] ? b.a2 : b.a3);
    }
}

void MeterComponent::copyLoudness()
{
    const auto& lm = processor.loudnessMeter;
    // Each value is loaded on its own, so the values may come from different moments of the
    // loudness meter.
    momentaryLufs = lm.momentaryLufs.load();
    shortTermLufs = lm.shortTermLufs.load();
    integratedLufs = lm.integratedLufs.load();
    maxMomentaryLufs = lm.maxMomentaryLufs.load();
    maxShortTermLufs = lm.maxShortTermLufs.load();
    loudnessRange = lm.loudnessRange.load();
    truePeakDb = meterLevelDb (lm.truePeak.load(), loudnessFloorDb);
}
