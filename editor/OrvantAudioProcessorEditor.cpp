/*
 * Builds the plug-in's main window and paints its background. The constructor reads the theme and
 * any stored flat colour from the processor's state, then installs the look-and-feel both on the
 * editor and as the process default. It creates the header controls, binds them to parameters
 * through attachments, restores splitter fractions and the window size clamped to fixed limits,
 * and finally starts a vblank callback that drives frameTick. The destructor undoes these steps:
 * it removes the settings pages' attachments, dismisses call-outs, takes the look-and-feel back
 * from other windows and clears the default if it is still this one. paint draws from a cached
 * background image that is rebuilt only when size, pixel scale, theme or a stale flag changes, and
 * only outside the views' cards.
 */
#include "editor/OrvantAudioProcessorEditor.h"

#include <cmath>

#include "editor/HelpPanel.h"
#include "editor/settings/SettingsTabs.h"
#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

OrvantAudioProcessorEditor::OrvantAudioProcessorEditor (OrvantAudioProcessor& p)
    : AudioProcessorEditor (p), audioProcessor (p), spectrum (p), spectrogramView (p), scope (p), goniometer (p),
      meter (p), presetManager (p, p.apvts)
{
    lookAndFeel.applyThemeColours();
    auto& state = p.apvts.state;

    // Theme: the palette of the stored index; flat colour only when the state carries one.
    CurrentTheme::apply (getThemePalette ((int) paramValue (ParamIds::theme)));
    if (state.hasProperty (StateKeys::flatColour))
        CurrentTheme::flat = juce::Colour ((juce::uint32) (int) state.getProperty (StateKeys::flatColour));

    setLookAndFeel (&lookAndFeel);
    // Also made the process default, for windows that are not children of the editor. The
    // destructor clears the default only if it still points here.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    updateLogo();

    addAndMakeVisible (spectrum);
    // Added but hidden, unlike the other views.
    addChildComponent (spectrogramView);
    spectrogramView.viewMode = 2;
    addAndMakeVisible (scope);
    addAndMakeVisible (goniometer);
    addAndMakeVisible (meter);

    compactButton.setTooltip (compactButtonTooltip (false));
    compactButton.onClick = [this] { compactButtonClicked(); };
    addAndMakeVisible (compactButton);

    addAndMakeVisible (gearButton);
    gearButton.setTooltip ("Settings - Spectrum / Scope / Gonio / Levels / Main, all in one place");

    helpButton.setTooltip ("Help - how everything works");
    helpButton.onClick = [this] { showHelp(); };
    addAndMakeVisible (helpButton);

    resetButton.setButtonText ("RESET");
    resetButton.setTooltip ("Reset Integrated / LRA / True-Peak / max readouts.");
    resetButton.onClick = [this] { resetButtonClicked(); };
    addAndMakeVisible (resetButton);

    setupHeaderKnob (inGainKnob, "Input gain / trim (-6..+6 dB) - affects the analysis AND the output.");
    setupHeaderKnob (outGainKnob, "Output gain (-6..+6 dB) - monitoring level, applied after the meters.");
    using Apvts = juce::AudioProcessorValueTreeState;
    // Each attachment takes the range and current value from its parameter and keeps the two in
    // sync in both directions.
    inGainAttachment = std::make_unique<Apvts::SliderAttachment> (p.apvts, ParamIds::inputGain, inGainKnob);
    outGainAttachment = std::make_unique<Apvts::SliderAttachment> (p.apvts, ParamIds::outputGain, outGainKnob);

    addHeaderCaption (inLabel, "IN");
    addHeaderCaption (outLabel, "OUT");
    addHeaderCaption (presetsLabel, "PRESETS");
    addHeaderCaption (focusLabel, "FOCUS AREA");

    dimButton.setClickingTogglesState (true);
    dimButton.setTooltip ("Dim the output by the Dim amount (Global settings, default 6 dB) - monitoring only.");
    dimAttachment = std::make_unique<Apvts::ButtonAttachment> (p.apvts, ParamIds::dim, dimButton);
    addAndMakeVisible (dimButton);

    // The SYSTEM button is added only in the standalone wrapper. drawBackground checks its parent
    // before placing the headphones glyph around it.
    if (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        systemButton.setClickingTogglesState (true);
        // Initial state comes from the processor without a notification, so onClick, which would
        // switch system audio, does not fire.
        systemButton.setToggleState (p.systemAudioActive.load(), juce::dontSendNotification);
        systemButton.setTooltip ("Analyze what this PC is playing (system default output). Turn OFF to use an "
                                 "input device instead (Options > Audio/MIDI Settings...).");
        systemButton.onClick = [this] { systemButtonClicked(); };
        addAndMakeVisible (systemButton);
    }

    // The attachment selects items by index, so this order must follow the focus parameter's
    // choice order. IDs start at 1 because a combo box uses 0 for "nothing selected".
    focusBox.addItem ("FULL", 1);
    focusBox.addItem ("LOW", 2);
    focusBox.addItem ("MID", 3);
    focusBox.addItem ("HIGH", 4);
    focusBox.setJustificationType (juce::Justification::centred);
    focusBox.setTooltip ("Focus the analyzers on one band: spectrum zooms in, scope/gonio/levels show only that "
                         "band (Low <200 Hz, Mid 200-2k, High >2k). Audio output and LUFS are not affected.");
    focusAttachment = std::make_unique<Apvts::ComboBoxAttachment> (p.apvts, ParamIds::focus, focusBox);
    addAndMakeVisible (focusBox);

    gearButton.onClick = [this] { showSettings(); };

    channelSegments.segments = { "ST", "MID", "SIDE", "L", "R" };
    // The segment labels are assigned directly, so the control is repainted by hand.
    channelSegments.repaint();
    channelSegments.setTooltip ("Channel - what you SEE and HEAR. ST stereo pass-through, MID mono sum, SIDE "
                                "stereo difference, L / R single channel.");
    channelSegments.onChange = [this] (int index) { channelSegmentChanged (index); };
    addAndMakeVisible (channelSegments);
    updateChannelSegment();

    presetBox.setTextWhenNothingSelected ("Presets");
    presetBox.setJustificationType (juce::Justification::centred);
    presetBox.setTooltip ("Presets - factory looks + your saved snapshots. 'Save current...' stores the whole setup.");
    refreshPresetBox();
    // The generic placeholder is replaced by the current preset's name once the box is filled, and
    // that name shows while no item is selected.
    presetBox.setTextWhenNothingSelected (presetManager.getCurrentPresetName());
    presetBox.onChange = [this] { presetBoxChanged(); };
    addAndMakeVisible (presetBox);

    addAndMakeVisible (rowSplitter);
    addAndMakeVisible (scopeSplitter);
    addAndMakeVisible (meterSplitter);
    addAndMakeVisible (spectrogramSplitter);
    meterSplitter.onDrag = [this] (int delta) { meterSplitterDragged (delta); };
    rowSplitter.onDrag = [this] (int delta) { rowSplitterDragged (delta); };
    scopeSplitter.onDrag = [this] (int delta) { scopeSplitterDragged (delta); };
    spectrogramSplitter.onDrag = [this] (int delta) { spectrogramSplitterDragged (delta); };

    // Stored layout values are clamped before use: a stored uiFracSpec of 0.9 becomes 0.8, and a
    // meter width outside its limits is pulled to the nearer limit.
    meterWidth = juce::jlimit (minMeterWidth, maxMeterWidth, p.uiMeterW.load());
    fracSpec = juce::jlimit (0.25f, 0.8f, p.uiFracSpec.load());
    fracScope = juce::jlimit (0.2f, 0.8f, p.uiFracScope.load());
    fracSg = juce::jlimit (0.2f, 0.8f, p.uiFracSg.load());

    // Clamped to the same bounds passed to setResizeLimits just below, so the restored size is
    // always a size the user could drag to.
    setSize (juce::jlimit (minFullWidth, maxFullWidth, p.uiW.load()),
             juce::jlimit (minFullHeight, maxFullHeight, p.uiH.load()));
    setResizable (true, true);
    setResizeLimits (minFullWidth, minFullHeight, maxFullWidth, maxFullHeight);

    if (p.uiCompact.load() != 0)
        setCompactMode (true);

    // The background and the views' cards cover every pixel: what is behind (the standalone window's
    // own fill, a host's) need not be painted under each view every frame.
    setOpaque (true);

    // Created last, so frameTick cannot run before every member it uses has been set up.
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this] { frameTick(); });
}

OrvantAudioProcessorEditor::~OrvantAudioProcessorEditor()
{
    // The call-out goes asynchronously; its page's attachments must go now, while the processor lives.
    if (settingsTabs != nullptr)
        settingsTabs->tearDown();
    // Dismissal is asynchronous, and the box and its content can outlive the editor for a while.
    if (settingsCallOut != nullptr)
        settingsCallOut->dismiss();
    if (colourCallOut != nullptr)
        colourCallOut->dismiss();
    // The selector may still exist after the editor is gone, so it must stop calling this listener
    // now.
    if (colourSelector != nullptr)
        colourSelector->removeChangeListener (this);
    releasePopupLookAndFeel();
    // Cleared only if still ours: another editor may have made its own look-and-feel the default
    // since.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    // Detached before the lookAndFeel member is destroyed, which happens after this body runs.
    setLookAndFeel (nullptr);
}

// Returns the parameter's raw value, not the normalised one, or 0 when the id is not in the tree.
float OrvantAudioProcessorEditor::paramValue (const char* id) const
{
    if (auto* value = audioProcessor.apvts.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

void OrvantAudioProcessorEditor::setupHeaderKnob (juce::Slider& knob, const juce::String& tooltip)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The value appears in a bubble parented to the editor while dragging, and hides 2000 ms after
    // the last change.
    knob.setPopupDisplayEnabled (true, true, this, 2000);
    knob.setTooltip (tooltip);
    addAndMakeVisible (knob);
}

void OrvantAudioProcessorEditor::addHeaderCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, CurrentTheme::dim); // taken once: captions keep it
    label.setFont (viewFont (10.0f, true));
    addAndMakeVisible (label);
}

// --- header actions ----------------------------------------------------------------------------

void OrvantAudioProcessorEditor::compactButtonClicked() { setCompactMode (! compact); }

void OrvantAudioProcessorEditor::showHelp()
{
    // With the editor as parent, the box lives inside the editor, so the area is given in editor
    // coordinates rather than screen coordinates as for the gear's call-outs.
    juce::CallOutBox::launchAsynchronously (std::make_unique<HelpPanel>(), helpButton.getBounds(), this);
}

void OrvantAudioProcessorEditor::resetButtonClicked() { audioProcessor.loudnessMeter.resetStatistics(); }

void OrvantAudioProcessorEditor::systemButtonClicked()
{
    // The button has toggled before this runs: its state is the wanted one.
    audioProcessor.setSystemAudioEnabled (systemButton.getToggleState());
}

// Five channel choices map to normalised steps of 0.25: SIDE (index 2) sends 0.5 and R (index 4)
// sends 1.0.
void OrvantAudioProcessorEditor::channelSegmentChanged (int index)
{
    // Only the parameter moves here; the frame tick glides the highlight after it.
    if (auto* param = audioProcessor.apvts.getParameter (ParamIds::channelMode))
        param->setValueNotifyingHost ((float) index * 0.25f);
}

// --- painting ----------------------------------------------------------------------------------

namespace
{
// Perceived brightness 0..1 (the HSP weights).
float perceivedBrightness (juce::Colour c)
{
    // For white the result is 1.0; for pure green it is sqrt(0.691) ≈ 0.83, above the 0.55
    // threshold that switches the title to dark.
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

// Applies f to each 0–255 channel and truncates the result to a byte. Alpha is kept unchanged.
juce::Colour mapChannels (juce::Colour c, double (*f) (double))
{
    return juce::Colour ((juce::uint8) f (c.getRed()), (juce::uint8) f (c.getGreen()), (juce::uint8) f (c.getBlue()),
                         c.getAlpha());
}
} // namespace

void OrvantAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (! onScreen)
        screenProbeDue = true; // exposed again: the next tick looks at once

    // A zero-sized editor would need a zero-sized cache image, so nothing is drawn.
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    // The cache is kept at device resolution: an 800 × 600 editor at scale 1.5 caches 1200 × 900
    // pixels.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto theme = CurrentTheme::snapshot();
    const int pw = juce::roundToInt ((float) w * scale), ph = juce::roundToInt ((float) h * scale);
    const bool sizeChanged = backgroundCache.getWidth() != pw || backgroundCache.getHeight() != ph;
    if (backgroundStale || sizeChanged || theme != backgroundTheme || scale != backgroundScale)
    {
        // Reallocated only when the pixel size changes. The image has no alpha channel, and
        // drawBackground fills every pixel, so leaving it uncleared is harmless.
        if (sizeChanged)
            backgroundCache = juce::Image (juce::Image::RGB, pw, ph, false, juce::SoftwareImageType());
        {
            juce::Graphics cg (backgroundCache);
            // Lets drawBackground work in logical coordinates while writing device pixels.
            cg.addTransform (juce::AffineTransform::scale (scale));
            drawBackground (cg);
        }

        // The views' cards are opaque but for their 8-px rounded corners: blitting under them would be
        // most of a large window's paint time and never seen.
        backgroundRegion.clear();
        // Subtracting each view's bounds once shrunk in x and once in y leaves only its four 8 × 8
        // corners, where the rounded card edge lets the background show. Views 16 px or smaller
        // are skipped.
        backgroundRegion.add (getLocalBounds());
        for (auto* view : std::initializer_list<juce::Component*> { &spectrum, &spectrogramView, &scope, &goniometer, &meter })
        {
            const auto b = view->getBounds();
            if (view->isVisible() && b.getWidth() > 16 && b.getHeight() > 16)
            {
                backgroundRegion.subtract (b.reduced (8, 0));
                backgroundRegion.subtract (b.reduced (0, 8));
            }
        }
        backgroundPieces.clear();
        // At scale 1 the cache maps pixel for pixel, so each rectangle of the region can be cut
        // out as its own sub-image and blitted without resampling.
        if (scale == 1.0f)
            for (const auto& r : backgroundRegion)
                backgroundPieces.emplace_back (r.getPosition(), backgroundCache.getClippedImage (r));
        backgroundTheme = theme;
        backgroundScale = scale;
        backgroundStale = false;
    }

    if (scale == 1.0f)
    {
        // Only pieces that meet the clip are drawn, so repainting one view's corner costs one
        // small blit.
        for (const auto& [at, piece] : backgroundPieces)
            if (g.clipRegionIntersects ({ at.x, at.y, piece.getWidth(), piece.getHeight() }))
                g.drawImageAt (piece, at.x, at.y);
        return;
    }

    // At other scales, the clip is limited to the region and the whole cache is drawn scaled back
    // down. The saved state restores the clip afterwards.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (backgroundRegion);
    g.drawImageTransformed (backgroundCache, juce::AffineTransform::scale (1.0f / scale));
}

void OrvantAudioProcessorEditor::drawBackground (juce::Graphics& g)
{
    const int w = getWidth(), hf = getHeight();
    const auto bg = CurrentTheme::background;
    // Top lightens and bottom darkens: a channel of 30 becomes 255 − 225 × 0.97087383 ≈ 36 at the
    // top and 24 at the bottom.
    const auto top = mapChannels (bg, [] (double x) { return 255.0 - (255.0 - x) * 0.97087383; });
    const auto bottom = mapChannels (bg, [] (double x) { return x * 0.8; });
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) hf, false));
    g.fillRect (0, 0, w, hf);

    if (compact)
    {
        g.setColour (CurrentTheme::dim.withAlpha ((juce::uint8) 178));
        const float cx = (float) (gripArea.getX() + gripArea.getWidth() / 2);
        const float cy = (float) (gripArea.getY() + gripArea.getHeight() / 2);
        // Five 3 px dots, 8 px apart, centred on the grip: from 16 px above its centre to 16 px
        // below.
        for (int i = -2; i <= 2; ++i)
            g.fillEllipse (cx - 1.5f, cy + 8.0f * (float) i - 1.5f, 3.0f, 3.0f);
        return;
    }

    // The header band is at most 60 px tall, and the logo column is at most 72 px wide.
    const int h = juce::jmin (hf, 60), x = juce::jmin (w, 72);
    if (logo != nullptr)
        logo->drawWithin (g, juce::Rectangle<int> (12, 8, juce::jmax (x - 24, 0), juce::jmax (h - 16, 0)).toFloat(),
                          juce::RectanglePlacement::centred, 1.0f);

    const auto titleFont = viewFont (30.0f, true);
    // The byline below uses this width, so it ends under the title's last letter.
    const int titleWidth = titleFont.getStringWidth ("ORVANTA");
    g.setColour (perceivedBrightness (bg) > 0.55f ? juce::Colour (0xff20232b) : juce::Colours::white);
    g.setFont (titleFont);
    g.drawText ("ORVANTA", x, 0, 170, h, juce::Justification::centredLeft, true);

    g.setColour (CurrentTheme::dim);
    g.setFont (viewFont (11.0f));
    g.drawText ("by Halvern Media", x, h / 2 + 6, titleWidth, 14, juce::Justification::bottomRight, true);

    // Headphones left of the channel selector: "what you hear".
    const auto s = channelSegments.getBounds().toFloat();
    // The glyph sits 24 px left of the selector, vertically centred on it.
    float gx = s.getX() - 24.0f;
    const float gy = s.getY() + s.getHeight() * 0.5f;
    // At the narrowest standalone window the SYSTEM button ends under the left ear cup: centre the
    // glyph in the gap between the two instead.
    if (systemButton.getParentComponent() == this && systemButton.isVisible())
        if (const float systemRight = (float) systemButton.getRight(); systemRight + 2.0f > gx - 10.0f)
            gx = (systemRight + s.getX()) * 0.5f;
    juce::Path band;
    // Angles run clockwise from twelve o'clock, so −π/2 to π/2 is the upper half-circle of radius
    // 7.5 px, centred 2 px below gy.
    band.addCentredArc (gx, gy + 2.0f, 7.5f, 7.5f, 0.0f, -juce::MathConstants<float>::halfPi,
                        juce::MathConstants<float>::halfPi, true);
    g.strokePath (band, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Ear cups 4 × 7 px, at gx − 10 … −6 and gx + 6 … +10, covering the ends of the arc at ±7.5.
    g.fillRoundedRectangle (gx - 10.0f, gy + 0.5f, 4.0f, 7.0f, 2.0f);
    g.fillRoundedRectangle (gx + 6.0f, gy + 0.5f, 4.0f, 7.0f, 2.0f);
}
