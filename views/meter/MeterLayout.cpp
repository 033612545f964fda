/*
 * Derives every piece of the level meter's geometry from the component's width and height.
 * MeterLayout::compute carves the content area into sections: takeTop cuts rows off the top by
 * advancing a cursor, takeBottom cuts them off the bottom by shrinking what is left, and the bars
 * get the remainder. The other functions work from a computed layout to give repaint regions, bar
 * rectangles, dial points, scale ticks and loudness panel cells. targetBoxBounds repeats compute's
 * top-section and panel arithmetic on its own, so a change to the section sizes or order there
 * must be made in both places.
 */
#include "views/meter/MeterLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
// margin insets the content on each side; titleBand is the y at which content starts.
constexpr float margin = 8.0f, titleBand = 30.0f;
constexpr float labelColumnWidth = 30.0f, scaleColumnWidth = 24.0f;

// Takes up to size px off the top of what is left.
juce::Rectangle<float> takeTop (float x, float w, float& top, float& left, float size) noexcept
{
    // Clamped to what is left, so once left reaches 0 every later row has height 0 at the same
    // top.
    const float h = std::min (size, left);
    juce::Rectangle<float> r (x, top, w, h);
    top += h;
    left -= h;
    return r;
}

// Takes up to size px off the bottom of what is left.
juce::Rectangle<float> takeBottom (float x, float w, float top, float& left, float size) noexcept
{
    // top stays put; the piece sits at the bottom of the remainder. For example, top 30, left 100
    // and size 16 give a rect at y 114, and left becomes 84.
    const float h = std::min (size, left);
    left -= h;
    return { x, top + left, w, h };
}

float contentHeight (float height) noexcept
{
    // Works out to height minus one margin minus the title band, floored at 0. For example, height
    // 600 gives 584 + 8 - 30 = 562, which clears both the VU and loudness thresholds.
    return std::max (std::max (height - 2.0f * margin, 0.0f) + margin - titleBand, 0.0f);
}
} // namespace

MeterLayout MeterLayout::compute (float width, float height) noexcept
{
    MeterLayout m;
    m.innerW = std::max (width - 2.0f * margin, 0.0f);
    m.contentH = contentHeight (height);
    m.hasVu = m.contentH >= vuMinContent;
    m.hasLoudness = m.contentH >= loudnessMinContent;

    // Width 200 gives innerW 184, labelW 30, scaleW 24, midX 38 and midW 130; at very small widths
    // midW can reach 0.
    const float labelW = std::min (m.innerW, labelColumnWidth);
    const float scaleW = std::min (m.innerW - labelW, scaleColumnWidth);
    m.midX = margin + labelW;
    m.midW = m.innerW - labelW - scaleW;

    float top = titleBand, left = m.contentH;
    if (m.hasVu)
    {
        m.dial = takeTop (margin, m.innerW, top, left, dialHeight);
        // The gap's rectangle is discarded; taking it only moves top down.
        takeTop (margin, m.innerW, top, left, dialGap);
    }
    else
    {
        // A zero-height dial keeps its position valid; meterRegions ignores it when there is no
        // VU.
        m.dial = { margin, titleBand, m.innerW, 0.0f };
    }

    // A short meter (the compact strip at its lowest) gives up its least-read rows, DYN first, then
    // RMS, rather than squeezing the bars to nothing under their markers and labels.
    const float fixedBelow = (m.hasLoudness ? loudnessHeight : 0.0f) + labelGap + labelRowHeight;
    float dynH = 16.0f, rmsH = 16.0f;
    // barSpace captures rmsH and dynH by reference, so the second test sees the dropped DYN row.
    // The 15 and 18 are the lamp and PK rows. Example without loudness: with left 100, 100 - 65 -
    // 20 = 15 drops DYN, then 100 - 49 - 20 = 31 keeps RMS.
    const auto barSpace = [&] { return left - (15.0f + 18.0f + rmsH + dynH) - fixedBelow; };
    if (barSpace() < minBarHeight)
        dynH = 0.0f;
    if (barSpace() < minBarHeight)
        rmsH = 0.0f;

    m.lampRow = takeTop (m.midX, m.midW, top, left, 15.0f);
    m.peakRow = takeTop (m.midX, m.midW, top, left, 18.0f);
    m.rmsRow = takeTop (m.midX, m.midW, top, left, rmsH);
    m.dynRow = takeTop (m.midX, m.midW, top, left, dynH);

    // Taken first from the bottom, so the panel sits below the gap and label row; without loudness
    // it is a zero-height rect at the bottom of the remainder.
    m.loudnessPanel = m.hasLoudness ? takeBottom (m.midX, m.midW, top, left, loudnessHeight)
                                    : juce::Rectangle<float> (m.midX, top + left, m.midW, 0.0f);
    takeBottom (m.midX, m.midW, top, left, labelGap);
    m.labelRow = takeBottom (m.midX, m.midW, top, left, labelRowHeight);
    // The bars get whatever lies between the DYN row and the label row, possibly 0 high.
    m.barArea = { m.midX, top, m.midW, left };

    // Both side columns span the whole content height, dial included.
    m.labelColumn = { margin, titleBand, labelW, m.contentH };
    m.scaleColumn = { margin + m.innerW - scaleW, titleBand, scaleW, m.contentH };
    return m;
}

MeterRegions meterRegions (const MeterLayout& m, float width) noexcept
{
    // Empty rects stay empty instead of becoming a one-pixel container; others round outward.
    const auto pixels = [] (juce::Rectangle<float> r) { return r.isEmpty() ? juce::Rectangle<int>() : r.getSmallestIntegerContainer(); };
    // Markers reach a pixel past a bar's ends; a readout's cell reaches past the middle column.
    const float x0 = m.midX - 2.0f, w = m.midW + 4.0f;
    MeterRegions r;
    r.bars = pixels ({ x0, m.barArea.getY() - 2.0f, w, m.barArea.getHeight() + 4.0f });
    r.lamps = pixels ({ x0, m.lampRow.getY(), w, std::min (m.lampRow.getHeight(), 10.0f) });
    const float readoutsTop = m.peakRow.getY();
    // Zero-height rows sit at the current top, so the bottoms never decrease and the max finds the
    // lowest row present. The full width covers channel cells wider than the middle column.
    const float readoutsBottom = std::max ({ m.peakRow.getBottom(), m.rmsRow.getBottom(), m.dynRow.getBottom() });
    r.readouts = pixels ({ 0.0f, readoutsTop, width, readoutsBottom - readoutsTop });
    if (m.hasLoudness)
    {
        // The panel's title row is left out, so per-frame repaints never cover it.
        const float top = m.loudnessPanel.getY() + MeterLayout::loudnessHeaderHeight;
        r.loudness = pixels ({ m.loudnessPanel.getX(), top, m.loudnessPanel.getWidth(), m.loudnessPanel.getBottom() - top });
    }
    if (m.hasVu)
        r.needles = pixels (m.dial);
    return r;
}

juce::Rectangle<float> channelReadoutCell (juce::Rectangle<float> bar, juce::Rectangle<float> row) noexcept
{
    // Eight px past the bar on each side, against one px for mid/side cells.
    return { bar.getX() - 8.0f, row.getY(), bar.getWidth() + 16.0f, row.getHeight() };
}

juce::Rectangle<float> midSideReadoutCell (juce::Rectangle<float> bar, juce::Rectangle<float> row) noexcept
{
    return { bar.getX() - 1.0f, row.getY(), bar.getWidth() + 2.0f, row.getHeight() };
}

VuDial vuDial (const MeterLayout& m) noexcept
{
    const auto& d = m.dial;
    VuDial v;
    v.area = { d.getX() + 6.0f, d.getY() + 4.0f, std::max (d.getWidth() - 12.0f, 0.0f), std::max (d.getHeight() - 8.0f, 0.0f) };
    // With a full 98-px dial the area is 90 px high, giving a radius of 84.6.
    v.pivot = { v.area.getCentreX(), v.area.getBottom() - 4.0f };
    v.radius = 0.94f * v.area.getHeight();
    return v;
}

juce::Point<float> vuDialPoint (const VuDial& dial, float distance, float vu) noexcept
{
    const float angle = vuAngle (vu);
    // Clockwise from straight up: x grows with sin, and y subtracts cos because screen y grows
    // downward.
    return { dial.pivot.x + distance * std::sin (angle), dial.pivot.y - distance * std::cos (angle) };
}

juce::Point<float> vuNeedleTip (const VuDial& dial, float vu) noexcept
{
    return vuDialPoint (dial, dial.radius - 3.0f, vu);
}

float meterLevelToY (juce::Rectangle<float> bar, float db) noexcept
{
    // Linear over 60 dB: -12 dBFS lies 20% down the bar, and levels above 0 clamp to the top.
    return bar.getY() + bar.getHeight() * juce::jlimit (0.0f, 1.0f, (0.0f - db) / 60.0f);
}

StereoBars stereoBarRects (const MeterLayout& m) noexcept
{
    float bw = juce::jlimit (18.0f, 40.0f, 0.17f * m.midW);
    // 3.92 is the sum of the five width factors (1 + 0.72 + 1 + 0.6 + 0.6), and 40 is the sum of
    // the gaps. With midW 100, bw is 18 and total is 110.56, so shrink is about 0.905.
    float total = 3.92f * bw + 40.0f;
    // At the narrowest columns the bars would run over the scale and off the card.
    const float shrink = total > m.midW && total > 0.0f ? std::max (m.midW, 0.0f) / total : 1.0f;
    bw *= shrink;
    total *= shrink;
    // Centred in the column but never starting left of midX.
    float x = std::max (m.midX + m.midW / 2.0f - total / 2.0f, m.midX);
    const auto& a = m.barArea;

    auto next = [&] (float w, float gapAfter)
    {
        juce::Rectangle<float> r (x, a.getY(), w, a.getHeight());
        // Gaps shrink too, so the scaled bars and gaps add up to the shrunk total.
        x += w + gapAfter * shrink;
        return r;
    };

    StereoBars b;
    b.left = next (bw, 9.0f);
    b.mean = next (0.72f * bw, 9.0f);
    b.right = next (bw, 16.0f);
    b.mid = next (0.6f * bw, 6.0f);
    b.side = next (0.6f * bw, 0.0f);
    return b;
}

juce::Rectangle<float> monoBarRect (const MeterLayout& m) noexcept
{
    // 40% of the column, clamped to 18..34, and never wider than the column itself.
    const float w = std::min (juce::jlimit (18.0f, 34.0f, 0.4f * m.midW), std::max (m.midW, 0.0f));
    return { m.midX + m.midW / 2.0f - w / 2.0f, m.barArea.getY(), w, m.barArea.getHeight() };
}

float vuAngle (float vu) noexcept
{
    // Maps -20..+3 VU linearly onto -58..+58 degrees; for example, 0 VU gives 20/23 * 116 - 58,
    // about 42.9 degrees.
    const float degrees = juce::jlimit (0.0f, 1.0f, (vu + 20.0f) / 23.0f) * 116.0f - 58.0f;
    return juce::degreesToRadians (degrees);
}

juce::Rectangle<int> targetBoxBounds (float width, float height) noexcept
{
    const float innerW = std::max (width - 2.0f * margin, 0.0f);
    float ch = contentHeight (height);
    if (ch < MeterLayout::loudnessMinContent)
        return {};

    float top = titleBand;
    if (ch >= MeterLayout::vuMinContent)
    {
        // Clamped exactly as takeTop would clamp the dial and its gap.
        const float v = std::min (ch, MeterLayout::dialHeight + MeterLayout::dialGap);
        ch -= v;
        top += v;
    }

    const float panelH = std::min (ch, MeterLayout::loudnessHeight);
    // Bottom-aligned in the remainder, matching takeBottom's panel.
    const float panelTop = top + ch - panelH;
    const float bw = std::min (innerW, 108.0f);
    // Up to 108 px wide, right-aligned to the inner width and at most the header's 17 px high,
    // then grown 2 px above and below.
    const auto r = juce::Rectangle<float> (margin + innerW - bw, panelTop, bw, std::min (panelH, 17.0f)).getSmallestIntegerContainer();
    return { r.getX(), r.getY() - 2, std::max (r.getWidth(), 0), std::max (r.getHeight() + 4, 0) };
}

juce::Rectangle<float> kLabelBox (juce::Rectangle<float> scaleColumn, float yK) noexcept
{
    return { scaleColumn.getX(), yK - 5.5f, scaleColumn.getWidth(), 11.0f };
}

bool scaleLabelClearOf (juce::Rectangle<float> kLabel, float y) noexcept
{
    constexpr float halfText = 6.0f, gap = 1.0f;
    // Clear when the label's text (y ± 6) plus a 1-px gap lies wholly above or wholly below the K
    // label.
    return y + halfText + gap <= kLabel.getY() || y - halfText - gap >= kLabel.getBottom();
}

juce::Rectangle<float> scaleLabelBox (juce::Rectangle<float> scaleColumn, float y) noexcept
{
    return { scaleColumn.getX(), y - 6.0f, scaleColumn.getWidth(), 12.0f };
}

MeterScale meterScale (const MeterLayout& m, float kOffset) noexcept
{
    MeterScale s;
    if (kOffset > 0.0f)
    {
        s.yK = meterLevelToY (m.barArea, -kOffset);
        s.kLabel = kLabelBox (m.scaleColumn, s.yK);
    }

    // Starts far above, so the first tick always passes the spacing test.
    float lastLabelY = -1.0e9f;
    for (int i = 0; i < MeterScale::numTicks; ++i)
    {
        const float y = meterLevelToY (m.barArea, MeterScale::ticks[i]);
        s.y[i] = y;
        // 12 px apart: the 12-px labels may touch, never overlap.
        s.labelled[i] = y - lastLabelY >= 12.0f && (s.kLabel.isEmpty() || scaleLabelClearOf (s.kLabel, y));
        if (s.labelled[i])
            lastLabelY = y;
    }
    return s;
}

namespace
{
constexpr float rowBarInset = 5.0f;
} // namespace

juce::Rectangle<float> loudnessRowRect (const MeterLayout& m, int i) noexcept
{
    const auto& p = m.loudnessPanel;
    constexpr float rowH = MeterLayout::loudnessRowHeight;
    // Row 0 sits right under the 17-px header; rows 0..2 are 23 px each.
    return { p.getX(), p.getY() + MeterLayout::loudnessHeaderHeight + rowH * (float) i, p.getWidth(), rowH };
}

LoudnessRowGeometry loudnessRowGeometry (juce::Rectangle<float> r) noexcept
{
    const float labelW = std::min (r.getWidth(), 20.0f);
    // The bar starts 22 px in and gives up 78 px in all (22 on the left, 56 on the right), with a
    // 5-px inset above and below.
    const float valueW = std::min (r.getWidth() - labelW, 54.0f);
    return { r.withWidth (labelW),
             { r.getX() + 22.0f, r.getY() + rowBarInset, std::max (r.getWidth() - 78.0f, 0.0f),
               std::max (r.getHeight() - 2.0f * rowBarInset, 0.0f) },
             { r.getRight() - valueW, r.getY(), valueW, r.getHeight() } };
}

juce::Rectangle<float> loudnessReadoutCell (const MeterLayout& m, int row, bool right) noexcept
{
    constexpr float readoutRowH = 22.0f, separatorGapAbove = 4.0f, separatorGapBelow = 3.0f;
    const auto& p = m.loudnessPanel;
    const float top = loudnessRowRect (m, 2).getBottom() + separatorGapAbove + separatorGapBelow + readoutRowH * (float) row;
    // A row past the panel bottom gets height 0 rather than a negative height.
    const float h = juce::jlimit (0.0f, readoutRowH, p.getBottom() - top);
    const float half = p.getWidth() / 2.0f;
    return right ? juce::Rectangle<float> (p.getX() + half, top, p.getWidth() - half, h)
                 : juce::Rectangle<float> (p.getX(), top, half, h);
}

namespace
{
juce::Rectangle<float> readoutInner (juce::Rectangle<float> c) noexcept
{
    return { c.getX() + 3.0f, c.getY(), std::max (c.getWidth() - 6.0f, 0.0f), c.getHeight() };
}
} // namespace

juce::Rectangle<float> loudnessReadoutLabel (juce::Rectangle<float> cell) noexcept
{
    const auto inner = readoutInner (cell);
    // The label takes up to 32 px; loudnessReadoutValue gives the value the rest of the inner
    // cell.
    return inner.withWidth (std::min (inner.getWidth(), 32.0f));
}

juce::Rectangle<float> loudnessReadoutValue (juce::Rectangle<float> cell) noexcept
{
    const auto inner = readoutInner (cell);
    return inner.withTrimmedLeft (std::min (inner.getWidth(), 32.0f));
}

float loudnessTargetX (juce::Rectangle<float> bar, float t) noexcept
{
    // -36 LUFS maps to the left end and 0 to the right, so -18 LUFS lands mid-bar.
    return bar.getX() + bar.getWidth() * juce::jlimit (0.0f, 1.0f, (t + 36.0f) / 36.0f);
}

juce::Rectangle<float> loudnessTargetMarker (juce::Rectangle<float> bar, float tx) noexcept
{
    return { tx - 1.0f, bar.getY() - 2.0f, 2.0f, bar.getHeight() + 4.0f };
}

juce::Rectangle<float> targetNumberBox (juce::Rectangle<float> bar, float tx, float textWidth) noexcept
{
    constexpr float gap = 3.0f;                           // from the 2-px marker's edge
    constexpr float between = 2.0f * rowBarInset;         // from the bar above to this one
    const float w = textWidth + 1.0f;
    float x;
    // Right of the marker is preferred, then left; when neither fits inside the bar the box is
    // empty, so no number is drawn.
    if (tx + gap + w <= bar.getRight())
        x = tx + gap;
    else if (tx - gap - w >= bar.getX())
        x = tx - gap - w;
    else
        return {};
    return { x, bar.getY() - between, w, between };
}
