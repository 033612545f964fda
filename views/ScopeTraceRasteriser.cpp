#include "views/ScopeTraceRasteriser.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int subPixels = 256; // the renderer's edge resolution: 1/256 pixel in x and y
}

void ScopeTraceRasteriser::drawLine (const juce::Image::BitmapData& dest, juce::Line<float> line, float thickness,
                                juce::PixelARGB colour)
{
    // The quad Path::addLineSegment builds: butt ends, thickness / 2 each side.
    const float half = thickness * 0.5f;
    const auto reversed = line.reversed();
    const juce::Point<float> p[4] = { line.getPointAlongLine (0.0f, half), line.getPointAlongLine (0.0f, -half),
                                      reversed.getPointAlongLine (0.0f, half),
                                      reversed.getPointAlongLine (0.0f, -half) };

    const juce::Rectangle<int> clip (0, 0, dest.width, dest.height);
    if (! juce::Rectangle<float>::findAreaContainingPoints (p, 4).getSmallestIntegerContainer().intersects (clip))
        return;

    points.clear();
    for (int i = 0; i < 4; ++i)
    {
        const auto& a = p[i];
        const auto& b = p[(i + 1) & 3];
        addEdge (a.x, a.y, b.x, b.y, dest.width * subPixels, dest.height * subPixels);
    }
    if (points.empty())
        return;

    std::sort (points.begin(), points.end());

    if (dest.pixelFormat == juce::Image::RGB)
        fillRows<juce::PixelRGB> (dest, colour);
    else if (dest.pixelFormat == juce::Image::ARGB)
        fillRows<juce::PixelARGB> (dest, colour);
}

void ScopeTraceRasteriser::addEdge (float x1, float y1, float x2, float y2, int widthLimit, int heightLimit)
{
    int top = juce::roundToInt (y1 * 256.0f);
    int bottom = juce::roundToInt (y2 * 256.0f);
    if (top == bottom)
        return;

    const int startY = top;
    int direction = -1;
    if (top > bottom)
    {
        std::swap (top, bottom);
        direction = 1;
    }
    top = std::max (top, 0);
    bottom = std::min (bottom, heightLimit);
    if (top >= bottom)
        return;

    // Same precision as the renderer: the slope is a float quotient, the stepping runs in double.
    const double startX = 256.0f * x1;
    const double multiplier = (x2 - x1) / (y2 - y1);
    const int stepSize = juce::jlimit (1, subPixels, subPixels / (1 + (int) std::abs (multiplier)));

    do
    {
        const int step = std::min ({ stepSize, bottom - top, subPixels - (top & (subPixels - 1)) });
        const int x = juce::jlimit (0, widthLimit - 1, juce::roundToInt (startX + multiplier * ((top + (step >> 1)) - startY)));
        points.push_back ({ top / subPixels, x, direction * step });
        top += step;
    } while (top < bottom);
}

template <class PixelType>
void ScopeTraceRasteriser::fillRows (const juce::Image::BitmapData& dest, juce::PixelARGB colour)
{
    const size_t total = points.size();
    size_t first = 0;

    while (first < total)
    {
        const int row = points[first].row;
        size_t end = first;
        while (end < total && points[end].row == row)
            ++end;

        // Winding sums to coverage levels; points at the same x merge; non-zero winding caps at 255.
        rowItems.clear();
        int level = 0;
        for (size_t i = first; i < end;)
        {
            const int x = points[i].x;
            while (i < end && points[i].x == x)
                level += points[i++].level;
            const int corrected = std::abs (level);
            rowItems.push_back ({ row, x, corrected >= subPixels ? 255 : corrected });
        }
        rowItems.back().level = 0;
        first = end;

        if (rowItems.size() < 2)
            continue;

        auto* linePixels = reinterpret_cast<PixelType*> (dest.getLinePointer (row));
        const int stride = dest.pixelStride;
        auto pixelAt = [&] (int px) { return juce::addBytesToPointer (linePixels, px * stride); };

        auto plotPixel = [&] (int px, int alpha)
        {
            if (alpha >= 255)
                pixelAt (px)->blend (colour);
            else
                pixelAt (px)->blend (colour, (juce::uint32) alpha);
        };

        int x = rowItems[0].x;
        int accumulator = 0;
        for (size_t k = 0; k + 1 < rowItems.size(); ++k)
        {
            const int segLevel = rowItems[k].level;
            const int endX = rowItems[k + 1].x;
            const int endOfRun = endX / subPixels;

            if (endOfRun == x / subPixels)
            {
                accumulator += (endX - x) * segLevel;
            }
            else
            {
                accumulator += (subPixels - (x & (subPixels - 1))) * segLevel;
                accumulator /= subPixels;
                x /= subPixels;
                if (accumulator > 0)
                    plotPixel (x, accumulator);

                if (segLevel > 0)
                {
                    ++x;
                    const int numPix = endOfRun - x;
                    if (numPix > 0)
                    {
                        auto p = colour;
                        p.multiplyAlpha (segLevel);
                        auto* d = pixelAt (x);
                        const bool opaque = p.getAlpha() >= 0xff;
                        for (int n = 0; n < numPix; ++n, d = juce::addBytesToPointer (d, stride))
                        {
                            if (opaque)
                                d->set (p);
                            else
                                d->blend (p);
                        }
                    }
                }
                accumulator = (endX & (subPixels - 1)) * segLevel;
            }
            x = endX;
        }

        accumulator /= subPixels;
        if (accumulator > 0)
            plotPixel (x / subPixels, accumulator);
    }
}
