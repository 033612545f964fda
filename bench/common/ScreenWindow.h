#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tools/common/RepaintRecorder.h"

// What the Linux peer does to paint: a context from the window's look-and-feel (the program's own
// renderer while an editor exists) over the image, clipped to the rectangles to repaint.
inline void paintAsPeer (juce::Component& window, const juce::Image& image, const juce::RectangleList<int>& region)
{
    const auto context = window.getLookAndFeel().createGraphicsContext (image, {}, region);
    context->addTransform (juce::AffineTransform::scale (1.0f));
    juce::Graphics g (*context);
    window.paintEntireComponent (g, false);
}

// A window on an X display, offscreen: the content component that holds a view (or the editor), the
// peer's repaint bookkeeping and its ARGB image. present() does what the Linux peer does with the
// rectangles asked for since the last frame: clears each in the image and paints through a clip of them
// (with the look-and-feel's context, unless another is given).
struct ScreenWindow
{
    explicit ScreenWindow (juce::Component& viewIn) : view (viewIn)
    {
        content.setBounds (view.getBounds());
        content.addAndMakeVisible (view);
        content.setVisible (true); // repaint requests stop at an invisible component
        recorder = new RepaintRecorder();
        recorder->bounds = content.getLocalBounds();
        content.setCachedComponentImage (recorder);
        image = juce::Image (juce::Image::ARGB, content.getWidth(), content.getHeight(), true, juce::SoftwareImageType());
    }

    ~ScreenWindow()
    {
        content.setCachedComponentImage (nullptr);
        content.removeChildComponent (&view);
    }

    // Paints into context (a renderer of image) when one is given. Returns the repainted region.
    juce::RectangleList<int> present (juce::LowLevelGraphicsContext* context = nullptr)
    {
        const auto region = recorder->region;
        recorder->region.clear();
        for (const auto& r : region)
            image.clear (r);
        if (region.isEmpty())
            return region;
        if (context != nullptr)
        {
            context->clipToRectangleList (region);
            juce::Graphics g (*context);
            content.paintEntireComponent (g, false);
        }
        else
        {
            paintAsPeer (content, image, region);
        }
        return region;
    }

    static double areaOf (const juce::RectangleList<int>& list)
    {
        double a = 0.0;
        for (const auto& r : list)
            a += (double) r.getWidth() * (double) r.getHeight();
        return a;
    }

    juce::Component& view;
    juce::Component content;
    RepaintRecorder* recorder = nullptr; // owned by content
    juce::Image image;
};
