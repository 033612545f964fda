// Layout of the full window and the compact strip, the splitters and the window-mode switch.
#include "editor/OrvantAudioProcessorEditor.h"

namespace
{
// A row handing out slots from both ends; a slot takes at most what is left between them.
struct SlotRow
{
    int left, right;

    juce::Rectangle<int> fromLeft (int width, int y, int height)
    {
        const int w = juce::jmin (width, right - left);
        left += w;
        return { left - w, y, w, height };
    }

    juce::Rectangle<int> fromRight (int width, int y, int height)
    {
        const int w = juce::jmin (width, right - left);
        right -= w;
        return { right, y, w, height };
    }

    int remaining() const noexcept { return right - left; }
};

// A control of the given size centred horizontally in its slot, vertically on the line centreY.
void placeCentred (juce::Component& c, juce::Rectangle<int> slot, int width, int height, int centreY)
{
    c.setBounds (slot.getX() + slot.getWidth() / 2 - width / 2, centreY - height / 2, width, height);
}

// The display that holds area, else the primary one; null when none is known.
const juce::Displays::Display* displayFor (juce::Rectangle<int> area)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (auto* d = displays.getDisplayForRect (area))
        return d;
    return displays.getPrimaryDisplay();
}
} // namespace

void OrvantAudioProcessorEditor::resized()
{
    backgroundStale = true;
    const bool sp = paramValue (ParamIds::spectrogram) > 0.5f;
    const bool split = paramValue (ParamIds::sgSplit) > 0.5f;
    const bool splitShown = ! compact && sp && split;
    lastSpectrogram = sp;
    lastSgSplit = split;

    for (auto* c : std::initializer_list<juce::Component*> {
             &presetBox, &presetsLabel, &focusLabel, &focusBox, &inGainKnob, &outGainKnob, &inLabel, &outLabel,
             &dimButton, &channelSegments, &resetButton, &helpButton, &systemButton, &rowSplitter, &scopeSplitter,
             &meterSplitter })
        c->setVisible (! compact);
    spectrogramSplitter.setVisible (splitShown);
    spectrogramView.setVisible (compact || splitShown);
    gearButton.setVisible (true);
    compactButton.setVisible (true);

    spectrum.viewMode = (compact || splitShown) ? 1 : 0;

    const juce::String buttonText = compact ? "FULL" : "MINI";
    if (compactButton.getButtonText() != buttonText)
    {
        compactButton.setButtonText (buttonText);
        compactButton.repaint();
    }

    if (compact)
    {
        askHostAgainForTheStrip();
        layoutCompactStrip();
        return;
    }

    // The full-mode size is what FULL brings back after the strip: never record the strip's size, nor
    // the sizes passed through while the window is being switched.
    if (! windowModePending)
    {
        audioProcessor.uiW.exchange (getWidth());
        audioProcessor.uiH.exchange (getHeight());
    }

    // Header: slots from the right, then from the left; every control centred on y = 38.
    const int H = juce::jmin (getHeight(), 60);
    constexpr int midY = 38;
    const int captionHeight = juce::jmin (juce::jmax (H - 8, 0), 12);
    SlotRow row { 0, getWidth() };

    placeCentred (gearButton, row.fromRight (44, 0, H), 28, 28, midY);
    placeCentred (helpButton, row.fromRight (30, 0, H), 26, 26, midY);
    placeCentred (resetButton, row.fromRight (64, 0, H), 60, 26, midY);
    placeCentred (compactButton, row.fromRight (56, 0, H), 52, 26, midY);
    placeCentred (channelSegments, row.fromRight (238, 0, H), 230, 26, midY);

    row.fromLeft (252, 0, H); // logo and title, painted
    auto captioned = [&] (juce::Label& caption, juce::Component& control, int slotWidth, int w, int h)
    {
        const auto slot = row.fromLeft (slotWidth, 0, H);
        caption.setBounds (slot.getX(), 8, slot.getWidth(), captionHeight);
        placeCentred (control, slot, w, h, midY);
    };
    captioned (presetsLabel, presetBox, 178, 170, 26);
    captioned (inLabel, inGainKnob, 46, 34, 34);
    captioned (outLabel, outGainKnob, 46, 34, 34);
    placeCentred (dimButton, row.fromLeft (54, 0, H), 48, 26, midY);
    captioned (focusLabel, focusBox, 92, 86, 26);
    placeCentred (systemButton, row.fromLeft (76, 0, H), 72, 26, midY);

    // Body: meter column at the right, three analysers in two rows at the left.
    const int x0 = 10, top = H + 6;
    int n = juce::jmax (getWidth() - 20, 0);
    const int o = juce::jmax (getHeight() - H - 12, 0);

    const int m = juce::jmin (meterWidth, n);
    n -= m;
    meter.setBounds (x0 + n, top, m, o);
    const int p = juce::jmin (n, 6);
    n -= p;
    meterSplitter.setBounds (x0 + n, top, p, o);

    rowDragRef = o;
    const int r = juce::jmin (o, juce::roundToInt ((float) o * fracSpec));

    // Two panels side by side in width w with a 6-px splitter: the first takes its fraction of w - 6.
    auto sideBySide = [] (juce::Component& a, SplitterBar& bar, juce::Component& b, int x, int y, int w, int h,
                          float fraction)
    {
        const int first = juce::jlimit (0, w, juce::roundToInt ((float) (w - 6) * fraction));
        const int gap = juce::jmin (6, w - first);
        a.setBounds (x, y, first, h);
        bar.setBounds (x + first, y, gap, h);
        b.setBounds (x + first + gap, y, w - first - gap, h);
    };

    spectrogramDragRef = n;
    if (splitShown)
        sideBySide (spectrum, spectrogramSplitter, spectrogramView, x0, top, n, r, fracSg);
    else
        spectrum.setBounds (x0, top, n, r);

    const int v = juce::jmin (o - r, 6);
    rowSplitter.setBounds (x0, top + r, n, v);
    const int y2 = top + r + v, b = o - r - v;

    scopeDragRef = n;
    sideBySide (scope, scopeSplitter, goniometer, x0, y2, n, b, fracScope);
}

void OrvantAudioProcessorEditor::layoutCompactStrip()
{
    const int w = juce::jmax (getWidth() - 8, 0), hs = juce::jmax (getHeight() - 6, 0);
    constexpr int y = 3;
    SlotRow row { 4, 4 + w };

    gripArea = row.fromLeft (10, y, hs);

    // Right column: the gear above the FULL button.
    const auto column = row.fromRight (44, y, hs);
    const int t = juce::jmin (hs, 26);
    gearButton.setBounds (juce::Rectangle<int> (column.getX(), y, column.getWidth(), t).withSizeKeepingCentre (24, 24));
    const int gap = juce::jmin (hs - t, 6);
    const int slotY = y + t + gap, slotH = juce::jmin (hs - t - gap, 20);
    compactButton.setBounds (column.getX() + column.getWidth() / 2 - 21, slotY + (slotH - 20) / 2, 42, 20);

    row.fromRight (4, y, hs);
    meter.setBounds (row.fromRight (272, y, hs));
    row.fromRight (4, y, hs);
    goniometer.setBounds (row.fromRight (hs, y, hs));
    row.fromRight (4, y, hs);

    const int m = row.remaining();
    spectrum.setBounds (row.fromLeft (juce::jmax (0, juce::roundToInt ((float) (m - 8) * 0.4f)), y, hs));
    row.fromLeft (4, y, hs);
    spectrogramView.setBounds (row.fromLeft (juce::jmax (0, juce::roundToInt ((float) (m - 8) * 0.3f)), y, hs));
    row.fromLeft (4, y, hs);
    scope.setBounds (row.fromLeft (row.remaining(), y, hs));
}

const char* OrvantAudioProcessorEditor::compactButtonTooltip (bool compactOn)
{
    return compactOn ? "Back to the full-size window."
                     : "Compact mode - all meters in a thin full-width strip pinned to the top of the screen "
                       "(settings live behind the gear while compact).";
}

// --- splitters ---------------------------------------------------------------------------------

void OrvantAudioProcessorEditor::meterSplitterDragged (int delta)
{
    meterWidth = juce::jlimit (minMeterWidth, maxMeterWidth, meterWidth - delta); // bar left: wider meter
    audioProcessor.uiMeterW.exchange (meterWidth);
    resized();
}

namespace
{
// The divisor is the whole length while the split takes a share of the length less the bar, so the
// bar moves a little less than the pointer.
bool dragFraction (float& fraction, int delta, int reference, float low, float high)
{
    if (reference <= 0)
        return false;
    fraction = juce::jlimit (low, high, fraction + (float) delta / (float) reference);
    return true;
}
} // namespace

void OrvantAudioProcessorEditor::rowSplitterDragged (int delta)
{
    if (dragFraction (fracSpec, delta, rowDragRef, 0.25f, 0.8f))
        audioProcessor.uiFracSpec.exchange (fracSpec);
    resized();
}

void OrvantAudioProcessorEditor::scopeSplitterDragged (int delta)
{
    if (dragFraction (fracScope, delta, scopeDragRef, 0.2f, 0.8f))
        audioProcessor.uiFracScope.exchange (fracScope);
    resized();
}

void OrvantAudioProcessorEditor::spectrogramSplitterDragged (int delta)
{
    if (dragFraction (fracSg, delta, spectrogramDragRef, 0.2f, 0.8f))
        audioProcessor.uiFracSg.exchange (fracSg);
    resized();
}

// --- window modes ------------------------------------------------------------------------------

void OrvantAudioProcessorEditor::setCompactMode (bool on)
{
    if (on == compact)
        return;
    compact = on;
    audioProcessor.uiCompact.exchange (on ? 1 : 0);
    spectrum.compact = on;
    spectrogramView.compact = on;
    compactButton.setTooltip (compactButtonTooltip (on));

    // The window follows one message later, once the new layout is in place.
    windowModePending = true;
    ++windowModeSerial;
    stripSizeWanted.reset();
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<OrvantAudioProcessorEditor> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->applyWindowMode();
                                     });
    resized();
    repaint();
}

// Some hosts (Ardour) never make their window smaller than the last size the view asked for while
// it was not resizable (at first: the size it opened at), clamp a resizable view's request to that
// minimum, and then lay the view out at whatever size the window got. So in a host the strip first
// asks for its minimum as a fixed size (such a host takes it as its new minimum), then for its own
// size; should the host still lay the strip out outside its limits, that size is asked for once more
// (askHostAgainForTheStrip; by then the host has taken the new minimum). Going back to full size
// only grows the window.
void OrvantAudioProcessorEditor::applyWindowMode()
{
    auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent()); // the standalone shell's

    juce::Rectangle<int> user (0, 0, 1920, 0);
    if (auto* display = displayFor (getScreenBounds()))
        user = display->userArea;

    if (compact)
    {
        const int hostStripWidth = juce::jmin (juce::jmax (getWidth(), minFullWidth), user.getWidth());
        setResizable (false, false);
        if (window == nullptr)
            setSize (minStripWidth, minStripHeight);
        setResizeLimits (minStripWidth, minStripHeight, maxStripWidth, maxStripHeight);
        if (window != nullptr)
        {
            fullWindowPosition = window->getPosition();
            window->setResizable (false, false);
            // The window's frame counts too: the whole window fits the display's width.
            const int frame = window->getWidth() - getWidth();
            setBounds (getX(), getY(), juce::jmax (0, user.getWidth() - frame), stripHeight);
            window->setTopLeftPosition (user.getX(), user.getY());
            settleWindowLater (user.getPosition(), { getWidth(), getHeight() });
        }
        else
        {
            setSize (hostStripWidth, stripHeight);
            stripSizeWanted = juce::Point<int> (hostStripWidth, stripHeight);
        }
    }
    else
    {
        // Read before the limits change: setResizeLimits lays out at once.
        const int w = juce::jlimit (minFullWidth, maxFullWidth, audioProcessor.uiW.load());
        const int h = juce::jlimit (minFullHeight, maxFullHeight, audioProcessor.uiH.load());
        if (window != nullptr)
            window->setResizable (true, false);
        setResizable (true, true);
        setResizeLimits (minFullWidth, minFullHeight, maxFullWidth, maxFullHeight);
        setSize (w, h);
        // Back where the window was before the strip took the top of the screen.
        if (window != nullptr && fullWindowPosition.has_value())
            window->setTopLeftPosition (*fullWindowPosition);
        if (window != nullptr)
            settleWindowLater (window->getPosition(), { w, h });
    }
    windowModePending = false;
}

// The switch above resizes the standalone window several times in a row (its limits, its border, its
// size). A window manager answers each resize with the size it gave, and an answer that arrives after
// the next resize was asked for puts the window back to that earlier size: now and then the strip came
// out as wide as the full window and 400 high, where it stayed. Once the answers are in, the window is
// put where and how large the switch left it, if it is not there.
void OrvantAudioProcessorEditor::settleWindowLater (juce::Point<int> windowPosition, juce::Point<int> editorSize)
{
    juce::Timer::callAfterDelay (windowSettleMs,
                                 [safe = juce::Component::SafePointer<OrvantAudioProcessorEditor> (this),
                                  serial = windowModeSerial, windowPosition, editorSize]
                                 {
                                     if (safe == nullptr || safe->windowModeSerial != serial)
                                         return;
                                     auto* window = dynamic_cast<juce::DocumentWindow*> (safe->getTopLevelComponent());
                                     if (window == nullptr)
                                         return;
                                     // Both do nothing where the window already is.
                                     safe->setSize (editorSize.x, editorSize.y);
                                     window->setTopLeftPosition (windowPosition);
                                 });
}

void OrvantAudioProcessorEditor::askHostAgainForTheStrip()
{
    const auto limits = juce::Rectangle<int>::leftTopRightBottom (minStripWidth, minStripHeight, maxStripWidth + 1,
                                                                  maxStripHeight + 1);
    if (! compact || ! stripSizeWanted.has_value() || limits.contains (getWidth(), getHeight()))
        return;
    const auto size = *stripSizeWanted;
    stripSizeWanted.reset(); // once: a host that insists keeps its size
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<OrvantAudioProcessorEditor> (this), serial = windowModeSerial, size]
        {
            if (safe != nullptr && safe->windowModeSerial == serial)
                safe->setSize (size.x, size.y);
        });
}

// --- strip drag (standalone) -------------------------------------------------------------------

void OrvantAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    auto* top = getTopLevelComponent();
    if (compact && audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone
        && getParentComponent() != nullptr && top != this)
    {
        dragging = true;
        dragStartWindowY = top->getY();
        dragStartMouseY = e.getScreenY();
    }
}

void OrvantAudioProcessorEditor::mouseDrag (const juce::MouseEvent& e)
{
    auto* top = getTopLevelComponent();
    if (! dragging || ! compact || top == this)
        return;
    auto* display = displayFor (top->getScreenBounds());
    if (display == nullptr)
        return;
    const auto user = display->userArea;
    const int y = juce::jlimit (user.getY(), juce::jmax (user.getY(), user.getBottom() - top->getHeight()),
                                dragStartWindowY + (e.getScreenY() - dragStartMouseY));
    top->setTopLeftPosition (top->getX(), y);
}
