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

    // Appends one edge's points, top row first, at points[used...].
    void addEdge (float x1, float y1, float x2, float y2, int widthLimit, int heightLimit);

    template <class PixelType>
    void fillRows (const juce::Image::BitmapData& dest, juce::PixelARGB colour);

    std::vector<EdgePoint> points; // the quad's four edges, each sorted by row
    size_t used = 0;
    size_t edgeEnd[4] {};          // end of each edge's run in points
    std::vector<EdgePoint> row;    // one row's points, then merged and sorted by x
};
