#include "views/meter/MeterLayout.h"

#include <algorithm>

namespace
{
constexpr float margin = 8.0f, titleBand = 30.0f;
constexpr float labelColumnWidth = 30.0f, scaleColumnWidth = 24.0f;

// Takes up to size px off the top of what is left.
juce::Rectangle<float> takeTop (float x, float w, float& top, float& left, float size) noexcept
{
    const float h = std::min (size, left);
    juce::Rectangle<float> r (x, top, w, h);
    top += h;
    left -= h;
    return r;
}

// Takes up to size px off the bottom of what is left.
juce::Rectangle<float> takeBottom (float x, float w, float top, float& left, float size) noexcept
{
    const float h = std::min (size, left);
    left -= h;
    return { x, top + left, w, h };
}

float contentHeight (float height) noexcept
{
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

    const float labelW = std::min (m.innerW, labelColumnWidth);
    const float scaleW = std::min (m.innerW - labelW, scaleColumnWidth);
    m.midX = margin + labelW;
    m.midW = m.innerW - labelW - scaleW;

    float top = titleBand, left = m.contentH;
    if (m.hasVu)
    {
        m.dial = takeTop (margin, m.innerW, top, left, dialHeight);
        takeTop (margin, m.innerW, top, left, dialGap);
    }
    else
    {
        m.dial = { margin, titleBand, m.innerW, 0.0f };
    }

    m.lampRow = takeTop (m.midX, m.midW, top, left, 15.0f);
    m.peakRow = takeTop (m.midX, m.midW, top, left, 18.0f);
    m.rmsRow = takeTop (m.midX, m.midW, top, left, 16.0f);
    m.dynRow = takeTop (m.midX, m.midW, top, left, 16.0f);

    m.loudnessPanel = m.hasLoudness ? takeBottom (m.midX, m.midW, top, left, loudnessHeight)
                                    : juce::Rectangle<float> (m.midX, top + left, m.midW, 0.0f);
    takeBottom (m.midX, m.midW, top, left, 4.0f);
    m.labelRow = takeBottom (m.midX, m.midW, top, left, 16.0f);
    m.barArea = { m.midX, top, m.midW, left };

    m.labelColumn = { margin, titleBand, labelW, m.contentH };
    m.scaleColumn = { margin + m.innerW - scaleW, titleBand, scaleW, m.contentH };
    return m;
}

float meterLevelToY (juce::Rectangle<float> bar, float db) noexcept
{
    return bar.getY() + bar.getHeight() * juce::jlimit (0.0f, 1.0f, (0.0f - db) / 60.0f);
}

StereoBars stereoBarRects (const MeterLayout& m) noexcept
{
    const float bw = juce::jlimit (18.0f, 40.0f, 0.17f * m.midW);
    const float total = 3.92f * bw + 40.0f;
    float x = std::max (m.midX + m.midW / 2.0f - total / 2.0f, m.midX);
    const auto& a = m.barArea;

    auto next = [&] (float w, float gapAfter)
    {
        juce::Rectangle<float> r (x, a.getY(), w, a.getHeight());
        x += w + gapAfter;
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
    const float w = juce::jlimit (18.0f, 34.0f, 0.4f * m.midW);
    return { m.midX + m.midW / 2.0f - w / 2.0f, m.barArea.getY(), w, m.barArea.getHeight() };
}

float vuAngle (float vu) noexcept
{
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
        const float v = std::min (ch, MeterLayout::dialHeight + MeterLayout::dialGap);
        ch -= v;
        top += v;
    }

    const float panelH = std::min (ch, MeterLayout::loudnessHeight);
    const float panelTop = top + ch - panelH;
    const float bw = std::min (innerW, 108.0f);
    const auto r = juce::Rectangle<float> (margin + innerW - bw, panelTop, bw, std::min (panelH, 17.0f)).getSmallestIntegerContainer();
    return { r.getX(), r.getY() - 2, std::max (r.getWidth(), 0), std::max (r.getHeight() + 4, 0) };
}

juce::Rectangle<float> kLabelBox (juce::Rectangle<float> scaleColumn, float yK) noexcept
{
    return { scaleColumn.getX(), yK - 12.0f, scaleColumn.getWidth(), 11.0f };
}

bool scaleLabelClearOf (juce::Rectangle<float> kLabel, float y) noexcept
{
    constexpr float halfText = 6.0f, gap = 1.0f;
    return y + halfText + gap <= kLabel.getY() || y - halfText - gap >= kLabel.getBottom();
}

juce::Rectangle<float> targetNumberBox (juce::Rectangle<float> bar, float tx, float textWidth) noexcept
{
    constexpr float gap = 3.0f; // from the 2-px marker's edge
    const float w = textWidth + 1.0f;
    const float x = tx + gap + w <= bar.getRight() ? tx + gap : tx - gap - w;
    return { x, bar.getY() - 12.0f, w, 11.0f };
}
