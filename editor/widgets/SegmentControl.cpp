#include "editor/widgets/SegmentControl.h"

#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

int SegmentControl::segmentAt (float x, float width, int n) noexcept
{
    const auto index = (int) (x / (width / (float) n));
    return juce::jlimit (0, n - 1, index);
}

void SegmentControl::mouseDown (const juce::MouseEvent& e)
{
    const int n = segments.size();
    if (n == 0)
        return;
    const int index = segmentAt (e.position.x, (float) getWidth(), n);
    if (onChange)
        onChange (index);
}

void SegmentControl::paint (juce::Graphics&) {}
