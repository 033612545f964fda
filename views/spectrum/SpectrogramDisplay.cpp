#include "views/spectrum/SpectrogramDisplay.h"

#include <cmath>
#include <cstring>

#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/style/ViewFonts.h"

namespace
{
float tiltShift (float hz, float tilt) noexcept { return tilt * std::log2 (hz / 1000.0f); }
float biasShift (float p, float bias) noexcept { return (2.0f * p - 1.0f) * bias * 16.0f; }

float mel (float hz) noexcept { return 2595.0f * std::log10 (1.0f + hz / 700.0f); }
float inverseMel (float m) noexcept { return 700.0f * (std::pow (10.0f, m / 2595.0f) - 1.0f); }

// Position of value between lo and hi; 0 when the range is empty (a focus collapsed to one frequency).
float ratioOrZero (float value, float lo, float hi) noexcept
{
    const float span = hi - lo;
    if (! (span != 0.0f) || ! std::isfinite (span))
        return 0.0f;
    const float p = (value - lo) / span;
    return std::isfinite (p) ? juce::jlimit (0.0f, 1.0f, p) : 0.0f;
}
} // namespace

SpectrogramDisplay::SpectrogramDisplay()
{
    analyser.prepare (48000.0);
}

void SpectrogramDisplay::setSettings (int scale, int colourMap, float floorDb, float bias) noexcept
{
    spectrogramScale = scale;
    spectrogramColourMap = colourMap;
    spectrogramFloor = floorDb;
    spectrogramBias = bias;
}

void SpectrogramDisplay::update (const AnalysisRing& ring, int channelMode, double sampleRate, bool frozen,
                                 juce::Rectangle<int> contentArea, float tilt, float fMin, float fMax)
{
    if (frozen)
        return;

    // The analysis works out only the bins the rows read.
    if (contentArea.getWidth() > 0 && contentArea.getHeight() > 0)
        updateRows (contentArea.getHeight(), tilt, fMin, fMax);
    if (analysedRows != rows.generation || analysedRate != sampleRate)
    {
        analyser.sampleRate = sampleRate; // which bins a row reads depends on it
        analyser.limitToRows (rows.hz.data(), rows.loHz.data(), rows.hiHz.data(), (int) rows.hz.size());
        analysedRows = rows.generation;
        analysedRate = sampleRate;
    }
    // Each transform reads its newest samples straight from the ring, mixed and windowed in one pass.
    analyser.analyse (ring, channelMode, sampleRate);
    renderColumn (contentArea, tilt, fMin, fMax);
}

float SpectrogramDisplay::rowFrequency (float p, int scale, float fMin, float fMax) noexcept
{
    if (scale == (int) SpectrogramScale::Linear)
        return fMin + (fMax - fMin) * p;
    if (scale == (int) SpectrogramScale::Mel)
        return inverseMel (mel (fMin) + (mel (fMax) - mel (fMin)) * p);
    return fMin * std::exp (std::log (fMax / fMin) * p);
}

float SpectrogramDisplay::rowPosition (float hz, int scale, float fMin, float fMax) noexcept
{
    if (scale == (int) SpectrogramScale::Linear)
        return ratioOrZero (hz, fMin, fMax);
    if (scale == (int) SpectrogramScale::Mel)
        return ratioOrZero (mel (hz), mel (fMin), mel (fMax));
    return ratioOrZero (std::log (hz / fMin), 0.0f, std::log (fMax / fMin));
}

float SpectrogramDisplay::colourPosition (float level, float hz, float p, float tilt, float bias, float floorDb) noexcept
{
    return colourPositionOf (level, tiltShift (hz, tilt), biasShift (p, bias), floorDb);
}

float SpectrogramDisplay::colourPositionOf (float level, float tiltDb, float biasDb, float floorDb) noexcept
{
    const float u = (level + tiltDb + biasDb - floorDb) / (-6.0f - floorDb);
    if (! std::isfinite (u))
        return 0.0f;
    return std::pow (juce::jlimit (0.0f, 1.0f, u), 0.75f);
}

// What each row reads and the shifts its colour takes depend on the size, range and settings alone:
// worked out once for them rather than several logarithms and exponentials per row on every column.
void SpectrogramDisplay::updateRows (int h, float tilt, float fMin, float fMax)
{
    if (rows.height == h && rows.scale == spectrogramScale && rows.fMin == fMin && rows.fMax == fMax && rows.tilt == tilt
        && rows.bias == spectrogramBias)
        return;
    ++rows.generation;
    rows.height = h;
    rows.scale = spectrogramScale;
    rows.fMin = fMin;
    rows.fMax = fMax;
    rows.tilt = tilt;
    rows.bias = spectrogramBias;
    rows.hz.resize ((size_t) h);
    rows.loHz.resize ((size_t) h);
    rows.hiHz.resize ((size_t) h);
    rows.tiltDb.resize ((size_t) h);
    rows.biasDb.resize ((size_t) h);
    // Each row covers the band half a row either side of its centre: at high frequencies that is dozens of
    // bins, and a tone anywhere in it must light the row.
    const float halfRow = h > 1 ? 0.5f / (float) (h - 1) : 0.0f;
    for (int i = 0; i < h; ++i)
    {
        // A single row has no height to spread over: it sits at the bottom (position 0).
        const float p = h > 1 ? (float) (h - 1 - i) / (float) (h - 1) : 0.0f;
        const float f = rowFrequency (p, spectrogramScale, fMin, fMax);
        rows.hz[(size_t) i] = f;
        rows.loHz[(size_t) i] = rowFrequency (std::max (0.0f, p - halfRow), spectrogramScale, fMin, fMax);
        rows.hiHz[(size_t) i] = rowFrequency (std::min (1.0f, p + halfRow), spectrogramScale, fMin, fMax);
        rows.tiltDb[(size_t) i] = tiltShift (f, tilt);
        rows.biasDb[(size_t) i] = biasShift (p, spectrogramBias);
    }
}

void SpectrogramDisplay::renderColumn (juce::Rectangle<int> area, float tilt, float fMin, float fMax)
{
    const int w = area.getWidth(), h = area.getHeight();
    if (w <= 0 || h <= 0)
        return;

    if (w != imageWidth || h != imageHeight || ! spectrogramImage.isValid())
    {
        spectrogramImage = juce::Image (juce::Image::RGB, w, h, false);
        spectrogramImage.clear (spectrogramImage.getBounds(), CurrentTheme::background);
        imageWidth = w;
        imageHeight = h;
        writeColumn = 0;
    }

    updateRows (h, tilt, fMin, fMax);

    const auto background = CurrentTheme::background;
    juce::Image::BitmapData pixels (spectrogramImage, writeColumn, 0, 1, h, juce::Image::BitmapData::writeOnly);
    for (int i = 0; i < h; ++i)
    {
        const auto r = (size_t) i;
        const float v = colourPositionOf (analyser.blendedBandLevel (rows.hz[r], rows.loHz[r], rows.hiHz[r]), rows.tiltDb[r],
                                          rows.biasDb[r], spectrogramFloor);
        pixels.setPixelColour (0, i, v <= 0.004f ? background : colourMap (v, spectrogramColourMap, 1.0f));
    }

    writeColumn = (writeColumn + 1) % w;
}

void SpectrogramDisplay::drawImage (juce::Graphics& g, juce::Point<int> topLeft) const
{
    if (imageWidth <= 0 || ! spectrogramImage.isValid())
        return;

    const int oldPart = imageWidth - writeColumn;
    g.drawImage (spectrogramImage, topLeft.x, topLeft.y, oldPart, imageHeight, writeColumn, 0, oldPart, imageHeight);
    if (writeColumn > 0)
        g.drawImage (spectrogramImage, topLeft.x + oldPart, topLeft.y, writeColumn, imageHeight, 0, 0, writeColumn,
                     imageHeight);
}

juce::Rectangle<int> SpectrogramDisplay::imageArea (juce::Point<int> topLeft) const noexcept
{
    if (imageWidth <= 0 || ! spectrogramImage.isValid())
        return {};
    return { topLeft.x, topLeft.y, imageWidth, imageHeight };
}

// The line shows only where the image is empty (background): over data it would change the brightness
// that reads as level, and a 1 kHz test tone sits exactly on a line.
void SpectrogramDisplay::drawLineOffData (juce::Graphics& g, juce::Point<int> imageTopLeft, int y, float x0, float pw) const
{
    const int row = y - imageTopLeft.y;
    if (imageWidth <= 0 || ! spectrogramImage.isValid() || row < 0 || row >= imageHeight
        || row >= spectrogramImage.getHeight())
    {
        g.fillRect (juce::Rectangle<float> (x0, (float) y, pw, 1.0f));
        return;
    }

    const auto empty = CurrentTheme::background.withAlpha ((juce::uint8) 255).getARGB();
    const int shown = std::min (imageWidth, spectrogramImage.getWidth());
    juce::Image image = spectrogramImage; // shares the pixels
    const juce::Image::BitmapData pixels (image, 0, row, shown, 1, juce::Image::BitmapData::readOnly);
    const float right = x0 + pw;
    int runStart = -1;
    auto endRun = [&] (int sx)
    {
        if (runStart < 0)
            return;
        const float a = std::max (x0, (float) (imageTopLeft.x + runStart));
        const float b = std::min (right, (float) (imageTopLeft.x + sx));
        if (b > a)
            g.fillRect (juce::Rectangle<float> (a, (float) y, b - a, 1.0f));
        runStart = -1;
    };
    const juce::uint8* previous = nullptr;
    bool previousEmpty = false;
    int column = writeColumn % shown;
    for (int sx = 0; sx < shown; ++sx, column = column + 1 < shown ? column + 1 : 0)
    {
        // Screen column sx shows image column writeColumn + sx (the oldest at the left). Runs of equal
        // pixels are decoded once.
        const juce::uint8* pixel = pixels.getPixelPointer (column, 0);
        if (previous == nullptr || std::memcmp (pixel, previous, (size_t) pixels.pixelStride) != 0)
        {
            previousEmpty = pixels.getPixelColour (column, 0).withAlpha ((juce::uint8) 255).getARGB() == empty;
            previous = pixel;
        }
        const bool isEmpty = previousEmpty;
        if (isEmpty && runStart < 0)
            runStart = sx;
        else if (! isEmpty)
            endRun (sx);
    }
    endRun (shown);
    // Past the image's right edge (an image kept from another size while frozen) there is no data.
    const float imageRight = (float) (imageTopLeft.x + shown);
    if (imageRight < right)
        g.fillRect (juce::Rectangle<float> (std::max (x0, imageRight), (float) y, right - std::max (x0, imageRight), 1.0f));
}

void SpectrogramDisplay::drawAxis (juce::Graphics& g, juce::Rectangle<float> area, float fMin, float fMax)
{
    const float x0 = area.getX(), y0 = area.getY(), pw = area.getWidth(), ph = area.getHeight();
    static const juce::Font font = viewFont (11.0f);
    g.setFont (font);

    // The lines' places and the labels' texts change with the area, range and scale only: the texts are
    // not formatted and measured again on every frame.
    if (axis.area != area || axis.fMin != fMin || axis.fMax != fMax || axis.scale != spectrogramScale)
    {
        axis.area = area;
        axis.fMin = fMin;
        axis.fMax = fMax;
        axis.scale = spectrogramScale;
        axis.lines.clear();
        for (float f : spectrogramAxisFrequencies (fMin, fMax))
        {
            if (! isFrequencyShown (f, fMin, fMax))
                continue;
            const float y = y0 + ph - ph * rowPosition (f, spectrogramScale, fMin, fMax);
            auto label = spectrogramAxisLabel (f);
            const float width = font.getStringWidthFloat (label);
            const juce::Rectangle<float> box (x0 + 3.0f, y - 13.0f, 36.0f, 13.0f);
            juce::Path backing;
            backing.addRoundedRectangle (box.withWidth (std::min (width + 4.0f, box.getWidth())).translated (-2.0f, 0.0f), 2.0f);
            axis.lines.push_back ({ y, std::move (label), box, std::move (backing) });
        }
    }

    for (const auto& line : axis.lines)
    {
        const float y = line.y;
        g.setColour (CurrentTheme::track.withAlpha ((juce::uint8) 0x66));
        drawLineOffData (g, { (int) x0, (int) y0 }, juce::roundToInt (y), x0, pw);
        // A backing keeps the label readable once the image behind it fills with colour.
        g.setColour (CurrentTheme::background.withAlpha ((juce::uint8) 224));
        g.fillPath (line.backing);
        g.setColour (CurrentTheme::text);
        g.drawText (line.text, line.box, juce::Justification::topLeft, true);
    }
}
