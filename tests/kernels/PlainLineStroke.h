#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "views/spectrum/SpectrumCurveRaster.h"

// The line's coverage by its definition, one pixel at a time: each pixel of the clip, columns left to
// right and rows top to bottom, against every segment that can reach it. Nothing of the view's
// rasteriser's economy (segments walked along with the columns, capsules built once, rows in groups of
// four, runs of rows, spans worked out once per column): only the two cuts that follow from the distance,
// a segment wholly left or right of a column, or above or below a row, by more than the reach.
namespace PlainLineStroke
{
using SpectrumCurveRaster::Capsule;
using SpectrumCurveRaster::PixelArea;
using SpectrumCurveRaster::Vertex;

template <typename PixelFn>
void strokeVertices (const std::vector<Vertex>& v, float width, PixelArea clip, PixelFn&& pixel)
{
    const int n = (int) v.size();
    if (n == 0 || clip.isEmpty())
        return;
    const float r = width * 0.5f;
    const float reach = r + 0.5f; // a pixel whose centre is this far off the line is untouched
    std::vector<Capsule> segments;
    for (int s = 0; s < std::max (n - 1, 1); ++s) // a single vertex is a dot
        segments.emplace_back (v[(size_t) s], v[(size_t) std::min (s + 1, n - 1)]);

    std::vector<const Capsule*> near;
    for (int px = clip.getX(); px < clip.getRight(); ++px)
    {
        const float cx = (float) px + 0.5f;
        near.clear();
        for (const auto& c : segments)
            if (std::max (c.ax, c.bx) >= (float) px - r && std::min (c.ax, c.bx) <= (float) px + 1.0f + r)
                near.push_back (&c);

        for (int py = clip.getY(); py < clip.getBottom(); ++py)
        {
            const float cy = (float) py + 0.5f;
            // The distance to the nearest segment within reach, how many are within reach, and how far the
            // later ones turn from the first.
            float best = reach * reach;
            int within = 0;
            float minDot = 1.0f, firstUx = 0.0f, firstUy = 0.0f;
            for (const auto* c : near)
            {
                if (std::min (c->ay, c->by) > cy + reach || std::max (c->ay, c->by) < cy - reach)
                    continue;
                const float rx = cx - c->ax, ry = cy - c->ay;
                const float t = std::clamp (rx * c->ux + ry * c->uy, 0.0f, c->length);
                const float ex = rx - t * c->ux, ey = ry - t * c->uy;
                const float d2 = ex * ex + ey * ey;
                if (d2 >= reach * reach)
                    continue;
                best = std::min (best, d2);
                if (within++ == 0)
                {
                    firstUx = c->ux;
                    firstUy = c->uy;
                }
                else
                {
                    minDot = std::min (minDot, c->ux * firstUx + c->uy * firstUy);
                }
            }
            if (within == 0)
                continue;
            float covered;
            if (within == 1 || minDot > 0.9f)
            {
                // Near one straight stretch: the distance alone gives the covered part.
                covered = std::min (reach - std::sqrt (best), 1.0f);
            }
            else
            {
                // Parts meeting at an angle: the steep ones measured along the pixel's centre row, the others
                // down its centre column, each as a union, the two as overlapping bands.
                std::vector<std::pair<float, float>> rows (near.size()), columns (near.size());
                int numRows = 0, numColumns = 0;
                for (const auto* c : near)
                {
                    float from, to;
                    if (c->steep)
                    {
                        if (c->acrossRow (cy, r, from, to) && to > (float) px && from < (float) px + 1.0f)
                            rows[numRows++] = { from, to };
                    }
                    else if (c->acrossColumn (cx, r, from, to) && to > (float) py && from < (float) py + 1.0f)
                    {
                        columns[numColumns++] = { from, to };
                    }
                }
                const float across = SpectrumCurveRaster::unionWithin (rows.data(), numRows, (float) px);
                const float down = SpectrumCurveRaster::unionWithin (columns.data(), numColumns, (float) py);
                covered = across + down - across * down;
            }
            const int level = (int) (covered * 255.0f + 0.5f);
            if (level > 0)
                pixel (px, py, std::min (level, 255));
        }
    }
}
} // namespace PlainLineStroke
