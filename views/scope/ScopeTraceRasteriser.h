#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

// Draws thick anti-aliased straight lines straight into a bitmap, pixel for pixel as the software
// renderer draws Graphics::drawLine (line, thickness) into the same image: the same quad, the same
// 1/256-pixel edge stepping, non-zero winding and blending. It skips the path, edge-table and
// clip-region allocations the renderer makes for every line, which dominate when thousands of
// short, differently coloured lines are drawn per frame.
//
// Message thread; one instance per view. Scratch memory grows with the tallest line drawn so far.
class ScopeTraceRasteriser
{
public:
    // dest must be RGB or ARGB; the clip is the whole bitmap, as for a Graphics on that image.
    void drawLine (const juce::Image::BitmapData& dest, juce::Line<float> line, float thickness,
                   juce::PixelARGB colour);

private:
    struct EdgePoint
    {
        int row, x, level;
    };

    // One edge of the quad in the renderer's sub-pixel units, clipped to the bitmap's rows.
    struct Edge
    {
        int top = 0, bottom = 0; // covered sub-pixel rows [top, bottom); empty when equal
        int startY = 0, direction = 0, stepSize = 0;
        double startX = 0.0, multiplier = 0.0;

        bool isEmpty() const noexcept { return top >= bottom; }
        int firstRow() const noexcept { return top >> 8; }
        int lastRow() const noexcept { return (bottom - 1) >> 8; }
        // A steep edge (one point per pixel row) is evaluated row by row instead of being stored.
        bool isSteep() const noexcept { return stepSize == 256; }
        // Where the edge crosses sub-pixel row y, clamped to the bitmap; the renderer's own rounding.
        int xAt (int y, int widthLimit) const noexcept
        {
            return juce::jlimit (0, widthLimit - 1, juce::roundToInt (startX + multiplier * (y - startY)));
        }
        EdgePoint pointInRow (int rowIndex, int widthLimit) const noexcept;
    };

    static Edge describeEdge (float x1, float y1, float x2, float y2, int heightLimit);

    // Appends a shallow edge's points, top row first, at points[used...].
    void addEdgePoints (const Edge& edge, int widthLimit);

    template <class PixelType>
    void fillRows (const juce::Image::BitmapData& dest, juce::PixelARGB colour);

    // A row with any mix of edge points: merged by x into coverage runs, as the renderer does.
    template <class PixelType>
    void fillGeneralRow (const juce::Image::BitmapData& dest, juce::PixelARGB colour, int y, size_t (&cursor)[4],
                         const size_t (&end)[4]);

    Edge edges[4];
    int widthLimit = 0;
    std::vector<EdgePoint> points; // the shallow edges' points, each edge's run sorted by row
    size_t used = 0;
    size_t edgeEnd[4] {};          // end of each edge's run in points
    std::vector<EdgePoint> row;    // one row's points, then merged and sorted by x
};
