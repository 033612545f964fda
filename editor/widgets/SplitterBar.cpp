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
    lastPos = orientation == 1 ? p.x : p.y;
}

void SplitterBar::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getScreenPosition();
    const int pos = orientation == 1 ? p.x : p.y;
    if (onDrag)
        onDrag (pos - lastPos);
    lastPos = pos;
}

void SplitterBar::paint (juce::Graphics&) {}
