// The framework's X connection is only declared with its X headers switched on, and this must come
// before anything else includes the module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PopupWindowShape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include "editor/FrameworkXErrors.h"

bool popUpsCanBeTranslucent() { return juce::Desktop::canUseSemiTransparentWindows(); }

std::vector<juce::Rectangle<int>> pathPixelRuns (const juce::Path& path, float scale, int width, int height)
{
    std::vector<juce::Rectangle<int>> runs;
    if (width <= 0 || height <= 0)
        return runs;

    // The framework's rasteriser gives each pixel its coverage; a pixel whose centre lies inside the
    // outline is covered at least half, one whose centre lies outside at most half.
    juce::Image mask (juce::Image::SingleChannel, width, height, true);
    {
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.fillPath (path, juce::AffineTransform::scale (scale));
    }
    const juce::Image::BitmapData data (mask, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
    {
        const auto* row = data.getLinePointer (y);
        for (int x = 0; x < width;)
        {
            if (row[x * data.pixelStride] < 128)
            {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && row[x * data.pixelStride] >= 128)
                ++x;
            runs.emplace_back (start, y, x - start, 1);
        }
    }
    return runs;
}

void shapeWindowToPath (juce::Component& c, const juce::Path& path)
{
    auto* peer = c.getPeer();
    auto* display = static_cast<Display*> (frameworkXConnection());
    if (peer == nullptr || ! c.isOnDesktop() || display == nullptr)
        return;

    // What the window was last cut to, kept with the component: a repaint that brings the same outline
    // at the same scale costs nothing.
    const float scale = (float) (c.getDesktopScaleFactor() * peer->getPlatformScaleFactor());
    const auto key = path.toString() + "@" + juce::String (scale) + "/" + c.getLocalBounds().toString();
    static const juce::Identifier shapeKey ("orvantaWindowShape");
    if (c.getProperties()[shapeKey].toString() == key)
        return;
    c.getProperties().set (shapeKey, key);

    const int width = juce::roundToInt ((float) c.getWidth() * scale);
    const int height = juce::roundToInt ((float) c.getHeight() * scale);
    const auto runs = pathPixelRuns (path, scale, width, height);
    std::vector<XRectangle> rects;
    rects.reserve (runs.size());
    for (const auto& r : runs)
        rects.push_back ({ (short) r.getX(), (short) r.getY(), (unsigned short) r.getWidth(), (unsigned short) r.getHeight() });

    const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XShapeCombineRectangles (display, window, ShapeBounding, 0, 0, rects.data(), (int) rects.size(), ShapeSet, YXBanded);
    XFlush (display);
}
