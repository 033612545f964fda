/*
 * Pre-renders a goniometer dot as coverage masks and blends them into a bitmap. prepare runs the
 * framework's edge table over the dot's shape at each of 32 x 32 sub-pixel offsets, recording the
 * levels through CoverageRecorder into one box x box mask per offset, then lists each mask's
 * non-zero cells as taps. stamp snaps the shape's top-left to the nearest 1/32 px, picks that
 * offset's mask and blends it. It walks the taps when the box lies wholly inside the bitmap, and
 * otherwise the dense mask clipped to the bitmap's edges. prepare must have run before stamp draws
 * anything.
 */
#include "views/goniometer/GoniometerDotStamp.h"

#include <cmath>

namespace
{
// Collects an edge table's coverage into a box of levels, as the solid-colour filler would apply it.
struct CoverageRecorder
{
    uint8_t* levels;
    int box;
    int row = 0;

    void setEdgeTableYPos (int y) noexcept { row = y; }
    void put (int x, int level) noexcept
    {
        // Cells outside the box are dropped, so a mask never writes past its own box x box slot in
        // masks.
        if (x >= 0 && x < box && row >= 0 && row < box)
            levels[row * box + x] = (uint8_t) level;
    }
    void handleEdgeTablePixel (int x, int level) noexcept { put (x, level); }
    void handleEdgeTablePixelFull (int x) noexcept { put (x, 255); }
    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        for (int i = 0; i < width; ++i)
            put (x + i, level);
    }
    void handleEdgeTableLineFull (int x, int width) noexcept { handleEdgeTableLine (x, width, 255); }
};
} // namespace

void GoniometerDotStamp::prepare (float dotSize)
{
    // The same size keeps the masks and taps as they are, with no allocation.
    if (dotSize == size)
        return;

    size = dotSize;
    const bool square = dotSize <= 1.0f;
    const float extent = square ? 1.0f : dotSize;
    originOffset = square ? 0.0f : dotSize * 0.5f;
    // Worked: size 1.5 is a circle with extent 1.5 and offset 0.75, so box = ceil (1.5) + 1 = 3;
    // size 1 is the 1 x 1 square, so box = 2. The extra cell holds the spill of a shape shifted by
    // up to 31/32 px.
    box = (int) std::ceil (extent) + 1;
    // Zero-filled first, because the recorder writes only the cells the edge table reports, and
    // every other cell must read as 0.
    masks.assign ((size_t) (phases * phases * box * box), 0);

    const juce::Rectangle<int> area (0, 0, box, box);
    for (int py = 0; py < phases; ++py)
    {
        for (int px = 0; px < phases; ++px)
        {
            const juce::Rectangle<float> shape ((float) px / phases, (float) py / phases, extent, extent);
            CoverageRecorder rec { masks.data() + (size_t) ((py * phases + px) * box * box), box };
            if (square)
            {
                // The rectangle's own edge table gives fractional coverage at its sub-pixel edges;
                // the ellipse goes through a path clipped to the box.
                juce::EdgeTable (shape).iterate (rec);
            }
            else
            {
                juce::Path p;
                p.addEllipse (shape);
                juce::EdgeTable (area, p, juce::AffineTransform()).iterate (rec);
            }
        }
    }

    taps.clear();
    // There is one more start than there are masks: the last entry holds the total, so tapStart[m
    // + 1] ends every mask, the last one included.
    tapStart.assign ((size_t) (phases * phases + 1), 0);
    for (int m = 0; m < phases * phases; ++m)
    {
        tapStart[(size_t) m] = (int) taps.size();
        const uint8_t* mask = masks.data() + (size_t) (m * box * box);
        for (int y = 0; y < box; ++y)
            for (int x = 0; x < box; ++x)
                if (const auto level = mask[y * box + x]; level != 0)
                    taps.push_back ({ (uint8_t) x, (uint8_t) y, level });
    }
    tapStart.back() = (int) taps.size();
}

const uint8_t* GoniometerDotStamp::maskFor (int phaseX, int phaseY) const noexcept
{
    return masks.data() + (size_t) ((phaseY * phases + phaseX) * box * box);
}

void GoniometerDotStamp::stamp (const juce::Image::BitmapData& dest, float x, float y, juce::PixelARGB colour) const noexcept
{
    const float left = x - originOffset, top = y - originOffset;
    // The 1e6 limit keeps floor's result within int range before split casts it.
    if (box == 0 || ! std::isfinite (left) || ! std::isfinite (top)
        || std::abs (left) > 1.0e6f || std::abs (top) > 1.0e6f)
        return;

    // Snap to the nearest 1/32 px.
    auto split = [] (float v, int& whole, int& phase)
    {
        const float f = std::floor (v);
        whole = (int) f;
        // Worked: v = 3.5 gives phase 16; v = 3.99 gives 32.18, truncated to 32, which rolls over
        // to whole 4 and phase 0.
        phase = (int) ((v - f) * (float) phases + 0.5f); // 0..phases: nearest, halves up
        if (phase == phases)
        {
            ++whole;
            phase = 0;
        }
    };
    int ix, iy, qx, qy;
    split (left, ix, qx);
    split (top, iy, qy);

    // When the whole box fits, no tap needs a bounds check. Taps hold x and y as uint8_t, so the
    // tap path is limited to boxes of at most 256.
    if (ix >= 0 && iy >= 0 && ix <= dest.width - box && iy <= dest.height - box && box <= 256)
    {
        const int m = qy * phases + qx;
        auto* origin = dest.getPixelPointer (ix, iy);
        for (int i = tapStart[(size_t) m], end = tapStart[(size_t) m + 1]; i < end; ++i)
        {
            const auto t = taps[(size_t) i];
            auto* p = reinterpret_cast<juce::PixelARGB*> (origin + t.y * dest.lineStride + t.x * dest.pixelStride);
            // Full coverage blends the colour as it is; partial coverage passes its level as the
            // extra alpha.
            if (t.level == 255)
                p->blend (colour);
            else
                p->blend (colour, (juce::uint32) t.level);
        }
        return;
    }

    const uint8_t* mask = maskFor (qx, qy);
    // The mask's columns and rows are clipped to the bitmap: with ix = -1, x0 = 1 skips the column
    // left of the image.
    const int x0 = std::max (0, -ix), x1 = std::min (box, dest.width - ix);
    const int y0 = std::max (0, -iy), y1 = std::min (box, dest.height - iy);

    for (int my = y0; my < y1; ++my)
    {
        auto* line = dest.getLinePointer (iy + my);
        const uint8_t* m = mask + my * box;
        for (int mx = x0; mx < x1; ++mx)
        {
            const int level = m[mx];
            if (level == 0)
                continue;
            auto* p = reinterpret_cast<juce::PixelARGB*> (line + (ix + mx) * dest.pixelStride);
            if (level >= 255)
                p->blend (colour);
            else
                p->blend (colour, (juce::uint32) level);
        }
    }
}
