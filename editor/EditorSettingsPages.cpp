// The gear's settings call-out: five pages of rows bound to parameters, and the page buttons.
#include "editor/OrvantAudioProcessorEditor.h"
#include "editor/settings/SettingsTabs.h"
#include "views/style/CurrentTheme.h"

namespace
{
const juce::StringArray colourMapNames { "Classic", "Magma", "Ice", "Fire", "Aurora", "Mono" };

// The gear's area on screen, where both call-outs point, in full mode and in the compact strip alike.
juce::Rectangle<int> gearOnScreen (OrvantAudioProcessorEditor& editor)
{
    return editor.localAreaToGlobal (editor.gearButton.getBounds());
}
} // namespace

juce::CallOutBox& OrvantAudioProcessorEditor::launchCallOut (std::unique_ptr<juce::Component> content)
{
    const auto area = gearOnScreen (*this);
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), area, nullptr);

    // A window of its own on the desktop: it would draw with whatever the process default is by then,
    // which another plug-in window may have taken and handed back. The border depends on the
    // look-and-feel, so place it again.
    box.setLookAndFeel (&lookAndFeel);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (area))
        box.updatePosition (area, display->userArea);
    return box;
}

juce::Point<int> OrvantAudioProcessorEditor::settingsCallOutSize()
{
    // The framework's call-out border on every side, which also holds its arrow.
    constexpr int callOutBorder = 20;
    const auto tabs = createSettingsTabs();
    return { tabs->getWidth() + 2 * callOutBorder, tabs->getHeight() + 2 * callOutBorder };
}

void OrvantAudioProcessorEditor::followThemeInCallOuts()
{
    for (auto* box : { settingsCallOut.getComponent(), colourCallOut.getComponent() })
        if (box != nullptr)
            box->sendLookAndFeelChange();
}

std::unique_ptr<SettingsTabs> OrvantAudioProcessorEditor::createSettingsTabs()
{
    std::vector<SettingsTabs::PageFactory> factories {
        [this] { return createSpectrumPage(); },
        [this] { return createScopePage(); },
        [this] { return createGonioPage(); },
        [this] { return createLevelsPage(); },
        [this] { return createMainPage(); },
    };
    auto tabs = std::make_unique<SettingsTabs> (juce::StringArray { "SPEC", "SCOPE", "GONIO", "LEVELS", "MAIN" },
                                                std::move (factories));
    // A call-out re-places itself whenever its content changes size: sized once for the tallest page,
    // the box stays where it opened and the tab row stays under the pointer from tab to tab.
    tabs->reserveRoomForEveryPage();
    return tabs;
}

void OrvantAudioProcessorEditor::showSettings()
{
    auto tabs = createSettingsTabs();
    settingsTabs = tabs.get();
    settingsCallOut = &launchCallOut (std::move (tabs));
}

std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createSpectrumPage()
{
    const SafePointer<OrvantAudioProcessorEditor> safeThis (this);
    auto page = std::make_unique<SettingsPanel> (audioProcessor.apvts);
    page->addToggle ("Spectrogram", "spectrogram")
        .addToggle ("Side by side", "sgSplit")
        .addSlider ("Tilt dB/oct", "tilt")
        .addSection ("Spectrum")
        .addChoice ("FFT Size", "fftSize", { "512", "1024", "2048", "4096", "8192", "16384", "32768" })
        .addSlider ("Range dB", "specRange")
        .addSlider ("Smoothing", "specSmooth")
        .addSlider ("Bands (0=line)", "specBands")
        .addToggle ("Freq color", "specFreqColor")
        .addToggle ("History line", "specHistory")
        .addChoice ("Reference", "specRefFactory", { "Off", "Pink", "Natural", "Master" })
        .addToggle ("Ref difference", "specRefDiff")
        .addButton ("Capture ref", "Capture", [safeThis] { if (safeThis != nullptr) safeThis->captureReference(); })
        .addButton ("Clear ref", "Clear", [safeThis] { if (safeThis != nullptr) safeThis->clearReference(); })
        .addSection ("Spectrogram")
        .addChoice ("Scale", "sgScale", { "Log", "Linear", "Mel" })
        .addChoice ("Color", "sgColour", colourMapNames)
        .addSlider ("Floor dB", "sgFloor")
        .addSlider ("Bias low/high", "sgBias")
        .addToggle ("Freeze", "sgFreeze")
        .finishLayout();
    return page;
}

std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createScopePage()
{
    auto page = std::make_unique<SettingsPanel> (audioProcessor.apvts);
    page->addSlider ("Time (ms)", "scopeMs")
        .addSlider ("Zoom", "scopeZoom")
        .addChoice ("Color", "scopeColorMode", { "Static", "Multi-Band", "Color Map", "Spectral" })
        .addChoice ("Map", "scopeColorMap", colourMapNames)
        .addSlider ("Brightness", "scopeBright")
        .addSlider ("Anti-flicker", "scopeAntiFlicker")
        .addToggle ("Mirror", "scopeMirror")
        .addToggle ("Peak history", "scopePeakHist")
        .addToggle ("Free scroll", "scopeFree")
        .addToggle ("Freeze", "scopeFreeze")
        .finishLayout();
    return page;
}

std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createGonioPage()
{
    auto page = std::make_unique<SettingsPanel> (audioProcessor.apvts);
    page->addChoice ("Mode", "gonioMode", { "Lissajous", "Polar Sample", "Polar Level" })
        .addSlider ("Gain", "gonioGain")
        .addSlider ("Persistence", "gonioPersist")
        .addToggle ("Guides", "gonioGuides")
        .addToggle ("Normalize", "gonioNormalize")
        .addSlider ("Dot Size", "gonioDotSize")
        .addChoice ("Detection", "gonioDetect", { "Peak", "RMS", "Envelope" })
        .finishLayout();
    return page;
}

std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createLevelsPage()
{
    auto page = std::make_unique<SettingsPanel> (audioProcessor.apvts);
    page->addChoice ("Scale", "meterScale", { "Normal", "K-20", "K-14", "K-12" })
        .addSlider ("Speed (fast > slow)", "meterSpeed")
        .addSlider ("VU 0dB ref", "vuRef")
        .finishLayout();
    return page;
}

std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createMainPage()
{
    const SafePointer<OrvantAudioProcessorEditor> safeThis (this);
    auto page = std::make_unique<SettingsPanel> (audioProcessor.apvts);
    page->addChoice ("Theme", "theme", { "Modern RGB", "Neon", "Retro", "Mono", "Vintage", "Light" })
        .addToggle ("Flat color", "staticColor")
        .addButton ("Flat color pick", "Pick...", [safeThis] { if (safeThis != nullptr) safeThis->showColourPicker(); })
        .addSlider ("Dim amount (dB)", "dimAmount");

    // What the hidden header offers, while the strip hides it. Texts are those of this moment.
    if (compact)
    {
        page->addSection ("Header controls")
            .addSlider ("Input gain", "inputGain")
            .addSlider ("Output gain", "outputGain")
            .addToggle ("Dim", "dim")
            .addChoice ("Focus area", "focus", { "Full", "Low", "Mid", "High" })
            .addChoice ("Channel", "channelMode", { "Stereo", "Mid", "Side", "Left", "Right" })
            .addChoice ("Target", "loudTarget",
                        { "Off", "Spotify", "YouTube", "Apple Music", "Tidal", "Amazon", "Deezer", "Club / DJ",
                          "EBU R128", "ATSC A/85" })
            .addButton ("Loudness stats", "Reset",
                        [safeThis] { if (safeThis != nullptr) safeThis->requestLoudnessReset(); })
            .addButton ("Preset", presetManager.getCurrentPresetName(),
                        [safeThis] { if (safeThis != nullptr) safeThis->presetButtonClicked(); });

        if (audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
            page->addButton ("System audio", audioProcessor.systemAudioActive ? "Turn off" : "Turn on",
                             [safeThis] { if (safeThis != nullptr) safeThis->toggleSystemAudio(); });
    }

    page->finishLayout();
    return page;
}

void OrvantAudioProcessorEditor::captureReference()
{
    spectrum.captureReference();
}

void OrvantAudioProcessorEditor::clearReference()
{
    spectrum.clearReference();
}

std::unique_ptr<juce::ColourSelector> OrvantAudioProcessorEditor::createColourSelector()
{
    // No alpha slider: the flat colour is always opaque.
    auto selector = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showColourAtTop
                                                            | juce::ColourSelector::showSliders
                                                            | juce::ColourSelector::showColourspace);
    selector->setCurrentColour (CurrentTheme::flat, juce::dontSendNotification);
    // As bars the R/G/B sliders show their value once, drawn by the look-and-feel over the bar, and
    // still open for typing on a click; the stock side box would repeat it in the stock colours.
    for (auto* child : selector->getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            slider->setSliderStyle (juce::Slider::LinearBar);
    // On the call-out's own panel, its "red:" ... captions in the theme's text colour.
    selector->setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    selector->setColour (juce::ColourSelector::labelTextColourId, CurrentTheme::text);
    selector->setSize (240, 300);
    return selector;
}

void OrvantAudioProcessorEditor::showColourPicker()
{
    auto selector = createColourSelector();
    selector->addChangeListener (this);
    colourSelector = selector.get();
    colourCallOut = &launchCallOut (std::move (selector));
}

void OrvantAudioProcessorEditor::requestLoudnessReset()
{
    audioProcessor.loudnessMeter.resetStatistics();
}

void OrvantAudioProcessorEditor::presetButtonClicked()
{
    showPresetMenu();
}

void OrvantAudioProcessorEditor::toggleSystemAudio()
{
    audioProcessor.setSystemAudioEnabled (! audioProcessor.systemAudioActive);
    syncSystemButton();
}

void OrvantAudioProcessorEditor::syncSystemButton()
{
    // A restored state can switch capture off while the window is open; the button must not stay lit.
    const bool active = audioProcessor.systemAudioActive;
    if (systemButton.getToggleState() != active)
        systemButton.setToggleState (active, juce::dontSendNotification);
}

void OrvantAudioProcessorEditor::releasePopupLookAndFeel()
{
    // Call-outs, menus and the save dialog are windows of their own that take this editor's
    // look-and-feel and may outlive it (their dismissal is asynchronous): hand them back to the
    // process default before the look-and-feel goes.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i))
            if (&window->getLookAndFeel() == &lookAndFeel)
                window->setLookAndFeel (nullptr);
}
