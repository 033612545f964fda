#include "editor/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace
{
// Whole percent, rounded down: a scale a hair too large would leave the window a pixel over the edge.
double floorToPercent (double s) noexcept { return std::floor (s * 100.0 + 1.0e-9) / 100.0; }

// A logical length at scale 1 in logical pixels at scale s, rounded towards the inside.
int atScale (int length, double s) noexcept { return (int) std::floor ((double) length / s + 1.0e-6); }

int clampToRoom (int wanted, int minimum, int room) noexcept { return std::max (minimum, std::min (wanted, room)); }
} // namespace

ScreenFit fitToScreen (const ScreenFitRequest& r) noexcept
{
    ScreenFit fit;
    fit.editorSize = { std::max (r.wantedEditor.x, r.minimumEditor.x), std::max (r.wantedEditor.y, r.minimumEditor.y) };
    const auto user = r.userArea;
    if (user.getWidth() <= 0 || user.getHeight() <= 0)
    {
        fit.window = juce::Rectangle<int> (fit.editorSize.x + r.frame.x, fit.editorSize.y + r.frame.y)
                         .withPosition (r.wantedTopLeft.value_or (juce::Point<int>()));
        return fit;
    }

    const double needW = std::max ((double) (r.minimumEditor.x + r.frame.x), (double) r.largestPopUp.x);
    const double needH = std::max ((double) (r.minimumEditor.y + r.frame.y), (double) r.largestPopUp.y);
    double s = 1.0;
    if (needW > 0.0)
        s = std::min (s, (double) user.getWidth() / needW);
    if (needH > 0.0)
        s = std::min (s, (double) user.getHeight() / needH);
    if (s < 1.0)
    {
        // The largest whole number of device pixels per logical pixel that fits, when there is one.
        const double device = std::floor (s * r.displayScale + 1.0e-9);
        s = device >= 1.0 ? device / r.displayScale : std::max (floorToPercent (s), 0.1);
    }
    fit.scale = s;

    // The user area as the program sees it at that scale.
    const juce::Rectangle<int> room ((int) std::ceil ((double) user.getX() / s - 1.0e-6),
                                     (int) std::ceil ((double) user.getY() / s - 1.0e-6),
                                     atScale (user.getWidth(), s), atScale (user.getHeight(), s));
    fit.editorSize = { clampToRoom (r.wantedEditor.x, r.minimumEditor.x, room.getWidth() - r.frame.x),
                       clampToRoom (r.wantedEditor.y, r.minimumEditor.y, room.getHeight() - r.frame.y) };
    const auto size = fit.editorSize + r.frame;

    auto topLeft = room.getCentre() - size / 2;
    if (r.wantedTopLeft.has_value())
        topLeft = *r.wantedTopLeft;
    topLeft.x = juce::jlimit (room.getX(), std::max (room.getX(), room.getRight() - size.x), topLeft.x);
    topLeft.y = juce::jlimit (room.getY(), std::max (room.getY(), room.getBottom() - size.y), topLeft.y);
    fit.window = { topLeft, topLeft + size };
    return fit;
}
