// The per-frame tick: theme cross-fade, channel selector glide, re-layout, preset name, view updates.
#include "editor/FrameworkXErrors.h"
#include "editor/OrvantAudioProcessorEditor.h"

#include "OrvantaAssets.h"
#include "views/style/CurrentTheme.h"

namespace
{
// The tick is the callback of the framework's vertical-blank timer, which runs at the display's rate, or
// at a guessed 100 Hz on a display that reports none (a virtual display, a remote desktop). It divides
// that down by time: at most once per 9.5 ms (120 Hz gives 60 frames a second, 144 Hz 72), and where the
// rate is guessed at most once per 15 ms, which is every second callback: 50 frames a second, evenly.
constexpr double minTickIntervalMs = 9.5;
constexpr double unknownRateTickIntervalMs = 15.0;
constexpr double screenProbeIntervalMs = 200.0;
constexpr int tooltipDelayMs = 600;
constexpr float fadeStep = 0.12f;         // nine steps to 1.0
constexpr juce::uint32 logoThemeColour = 0xff010101;

// The nine palette members, in one place for capture, blend and apply.
constexpr juce::uint32 ThemePalette::*paletteColours[] = {
    &ThemePalette::background, &ThemePalette::panel, &ThemePalette::line,   &ThemePalette::raised,
    &ThemePalette::track,      &ThemePalette::text,  &ThemePalette::dim,    &ThemePalette::accent,
    &ThemePalette::accent2,
};

// A stock combo box copies its text colour into its label only when its look-and-feel changes: without
// this the header's boxes would keep the colours of the theme they were built in.
void refreshComboBoxTexts (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            box->sendLookAndFeelChange();
        else
            refreshComboBoxTexts (*child);
    }
}

ThemePalette shownPalette()
{
    ThemePalette p {};
    const juce::Colour shown[] = { CurrentTheme::background, CurrentTheme::panel, CurrentTheme::line,
                                   CurrentTheme::raised,     CurrentTheme::track, CurrentTheme::text,
                                   CurrentTheme::dim,        CurrentTheme::accent, CurrentTheme::accent2 };
    for (size_t i = 0; i < std::size (paletteColours); ++i)
        p.*paletteColours[i] = shown[i].getARGB();
    p.style = CurrentTheme::style;
    return p;
}

// Always between the two fixed end points, never from the previous step's result.
ThemePalette blend (const ThemePalette& from, const ThemePalette& to, float progress)
{
    ThemePalette p {};
    for (auto member : paletteColours)
        p.*member = juce::Colour (from.*member).interpolatedWith (juce::Colour (to.*member), progress).getARGB();
    p.style = progress >= 0.5f ? to.style : from.style;
    return p;
}
} // namespace

void OrvantAudioProcessorEditor::frameTick()
{
    const double now = tickClock();
    if (now - lastTickMs < (displayRateKnown ? minTickIntervalMs : unknownRateTickIntervalMs))
        return;
    lastTickMs = now;

    const bool seen = seenAt (now);
    followPointerForTooltips (seen);
    if (! seen)
        return; // nothing drawn for nobody; the processor goes on measuring

    // The views' filters, envelopes and glides decay towards zero in silence and end in denormals (and
    // stay there: the last step rounds to no change), where every operation is many times slower.
    juce::ScopedNoDenormals noDenormals;

    const int index = (int) paramValue (ParamIds::theme);
    if (index != lastThemeIndex)
    {
        fadeFrom = shownPalette(); // a change in mid-fade starts from what is on screen
        lastThemeIndex = index;
        fadeProgress = 0.0f;
    }

    if (fadeProgress < 1.0f)
    {
        fadeProgress = juce::jmin (fadeProgress + fadeStep, 1.0f);
        CurrentTheme::apply (blend (fadeFrom, getThemePalette (index), fadeProgress));
        lookAndFeel.applyThemeColours();
        followThemeInCallOuts();
        refreshComboBoxTexts (*this);
        updateLogo();
        repaint();
    }

    updateChannelSegment();

    if ((paramValue (ParamIds::spectrogram) > 0.5f) != lastSpectrogram
        || (paramValue (ParamIds::sgSplit) > 0.5f) != lastSgSplit)
        resized();

    syncSystemButton();

    if (presetBox.getSelectedId() == 0)
    {
        const auto name = presetManager.getCurrentPresetName();
        if (presetBox.getTextWhenNothingSelected() != name)
            presetBox.setTextWhenNothingSelected (name);
    }

    spectrum.update();
    if (spectrogramView.isVisible())
        spectrogramView.update();
    scope.update();
    goniometer.update();
    meter.update();
}

bool OrvantAudioProcessorEditor::isOnScreenNow()
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return true;
    dropFrameworkWindowRaceErrors();
    // isShowing() covers a hidden component and a minimised window; the map state also covers a host
    // that unmaps the toplevel around an embedded editor and keeps the editor.
    return isShowing() && windowViewability.isViewable (peer->getNativeHandle());
}

bool OrvantAudioProcessorEditor::reportsRefreshRate (const juce::Displays::Display* display) noexcept
{
    return display == nullptr || juce::roundToInt (display->verticalFrequencyHz.value_or (0.0)) != 0;
}

bool OrvantAudioProcessorEditor::displayReportsRefreshRate()
{
    if (getPeer() == nullptr)
        return true;
    return reportsRefreshRate (juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()));
}

bool OrvantAudioProcessorEditor::seenAt (double nowMs)
{
    if (screenProbeDue || nowMs - lastScreenProbeMs >= screenProbeIntervalMs)
    {
        lastScreenProbeMs = nowMs;
        screenProbeDue = false;
        const bool seen = screenProbe();
        if (seen && ! onScreen)
            repaint(); // what was painted before hiding is stale everywhere
        onScreen = seen;
        displayRateKnown = refreshRateProbe();
    }
    return onScreen;
}

void OrvantAudioProcessorEditor::followPointerForTooltips (bool seen)
{
    // The framework's tooltip window polls the pointer on two timers for as long as it exists (its own,
    // and the desktop's for global mouse listeners, 50 times a second once the pointer has moved), each
    // poll a round trip to the X server. A tip only shows over this window: the tooltip window exists
    // while the pointer is there, so a window that the pointer has left, or that nobody sees, polls
    // nothing.
    bool wanted = false;
    if (auto* peer = getPeer(); peer != nullptr && seen)
        if (auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse())
            wanted = under->getPeer() == peer;
    if (wanted == tooltipWindow.has_value())
        return;
    if (wanted)
        tooltipWindow.emplace (this, tooltipDelayMs);
    else
        tooltipWindow.reset();
}

void OrvantAudioProcessorEditor::updateChannelSegment()
{
    const int n = channelSegments.segments.size();
    const int target = juce::jlimit (0, juce::jmax (0, n - 1), (int) paramValue (ParamIds::channelMode));
    auto& s = channelSegments;
    s.targetIndex = target;

    if (std::abs (s.position - (float) target) > 0.002f)
    {
        s.position += ((float) target - s.position) * 0.3f;
        if (std::abs (s.position - (float) target) < 0.01f)
            s.position = (float) target;
        s.repaint();
        s.selectedIndex = s.targetIndex;
    }
    else if (s.selectedIndex != target)
    {
        s.repaint();
        s.selectedIndex = target;
    }
}

void OrvantAudioProcessorEditor::updateLogo()
{
    backgroundStale = true;
    logo = juce::Drawable::createFromImageData (OrvantaAssets::logo_svg, (size_t) OrvantaAssets::logo_svgSize);
    if (logo != nullptr)
        logo->replaceColour (juce::Colour (logoThemeColour), CurrentTheme::text);
}

void OrvantAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*> (source);
    if (selector == nullptr)
        return;

    // The flat-colour picker shows no alpha channel (and the framework keeps no way to ask): opaque.
    const auto colour = selector->getCurrentColour().withAlpha ((juce::uint8) 0xff);
    CurrentTheme::flat = colour;
    // Stored as a signed 32-bit int holding the ARGB bits.
    audioProcessor.apvts.state.setProperty (StateKeys::flatColour, (int) colour.getARGB(), nullptr);
    repaint();
}
