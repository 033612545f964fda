/*
 * Turns drags into per-event deltas along one axis. mouseDown records the pointer's screen
 * coordinate, and each mouseDrag passes the difference from the previous one to onDrag and stores
 * the new one. Painting fills only a centred grip, accented while hovered or dragged.
 */
#include "editor/widgets/SplitterBar.h"

#include "views/style/CurrentTheme.h"

SplitterBar::SplitterBar (int o) : orientation (o)
{
    setMouseCursor (orientation == 1 ? juce::MouseCursor::LeftRightResizeCursor
                                     : juce::MouseCursor::UpDownResizeCursor);
}

void SplitterBar::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getScreenPosition();
    // Reset on every press, so the first drag reports only the movement since that press.
    lastPos = orientation == 1 ? p.x : p.y;
}

void SplitterBar::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getScreenPosition();
    const int pos = orientation == 1 ? p.x : p.y;
    if (onDrag)
        onDrag (pos - lastPos);
    // Updated even when there is no onDrag, so a callback set mid-drag does not receive the
    // movement accumulated before it.
    lastPos = pos;
}

juce::Rectangle<float> SplitterBar::gripBounds (float w, float h, int orientation) noexcept
{
    if (orientation == 1)
        return { (w - 2.0f) * 0.5f, (h - h * 0.5f) * 0.5f, 2.0f, h * 0.5f };
    return { (w - w * 0.5f) * 0.5f, (h - 2.0f) * 0.5f, w * 0.5f, 2.0f };
}

void SplitterBar::paint (juce::Graphics& g)
{
    // No repaint on enter/exit: the hover colour shows with the next repaint the layout causes.
    g.setColour (isMouseOverOrDragging() ? CurrentTheme::accent.withAlpha ((juce::uint8) 128)
                                         : CurrentTheme::line.withAlpha ((juce::uint8) 153));
    g.fillRoundedRectangle (gripBounds ((float) getWidth(), (float) getHeight(), orientation), 1.0f);
}
