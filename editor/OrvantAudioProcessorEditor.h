#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "editor/OrvantLookAndFeel.h"
#include "editor/WindowViewability.h"
#include "editor/widgets/GearButton.h"
#include "editor/widgets/SegmentControl.h"
#include "editor/widgets/SplitterBar.h"
#include "engine/OrvantAudioProcessor.h"
#include "engine/PresetManager.h"
#include "views/goniometer/GoniometerComponent.h"
#include "views/meter/MeterComponent.h"
#include "views/scope/ScopeComponent.h"
#include "views/spectrum/SpectrumComponent.h"
#include "views/style/CurrentTheme.h"
#include "views/style/ThemePalette.h"

class SettingsPanel;
class SettingsTabs;

// The product's window: a painted header with its controls above the five views and four splitters,
// or a thin compact strip. One frame tick per display refresh drives the views, the theme cross-fade
// and the channel selector's glide. Message thread only.
//
// Members are declared in construction order: attachments after the controls they bind (so they go
// first), views after the look-and-feel they draw with. Tests and the renderer reach the children
// directly.
class OrvantAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::ChangeListener
{
public:
    explicit OrvantAudioProcessorEditor (OrvantAudioProcessor&);
    ~OrvantAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    // The editor's own drawing straight into `g` (background gradient, logo, title, maker line and
    // headphones, or the strip's grip). paint() blits it from a cached image around the views' cards.
    void drawBackground (juce::Graphics&);
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // --- header actions ------------------------------------------------------------------------
    void compactButtonClicked();
    void showHelp();
    void resetButtonClicked();
    void systemButtonClicked();
    void channelSegmentChanged (int index);

    // --- layout and window modes ---------------------------------------------------------------
    void setCompactMode (bool on);
    void applyWindowMode();
    // Called by resized(): a host laid the strip out outside its limits after a switch; ask once more.
    void askHostAgainForTheStrip();
    static constexpr int windowSettleMs = 400;
    void settleWindowLater (juce::Point<int> windowPosition, juce::Point<int> editorSize);
    void layoutCompactStrip();
    void meterSplitterDragged (int delta);
    void rowSplitterDragged (int delta);
    void scopeSplitterDragged (int delta);
    void spectrogramSplitterDragged (int delta);

    // --- frame tick ----------------------------------------------------------------------------
    void frameTick();
    void updateChannelSegment();
    void updateLogo();

    // --- settings call-out and pages -----------------------------------------------------------
    void showSettings();
    std::unique_ptr<SettingsTabs> createSettingsTabs();
    std::unique_ptr<SettingsPanel> createSpectrumPage();
    std::unique_ptr<SettingsPanel> createScopePage();
    std::unique_ptr<SettingsPanel> createGonioPage();
    std::unique_ptr<SettingsPanel> createLevelsPage();
    std::unique_ptr<SettingsPanel> createMainPage();
    void captureReference();
    void clearReference();
    void showColourPicker();
    std::unique_ptr<juce::ColourSelector> createColourSelector();
    void requestLoudnessReset();
    void presetButtonClicked();
    void toggleSystemAudio();
    // Lights the header SYSTEM button exactly while system audio runs (a restored state may stop it).
    void syncSystemButton();
    // A call-out at the gear, a window of its own drawn with this editor's look-and-feel.
    juce::CallOutBox& launchCallOut (std::unique_ptr<juce::Component> content);
    // The settings call-out's window size (its tallest page, tabs and border): the largest pop-up.
    juce::Point<int> settingsCallOutSize();
    // Open call-outs are windows of their own that the editor's repaint does not reach: each theme
    // step re-sends them the look-and-feel (widgets re-read its colours) and repaints them.
    void followThemeInCallOuts();
    // Hands every pop-up window still drawn with this editor's look-and-feel back to the process
    // default; for the destructor, before the look-and-feel goes.
    void releasePopupLookAndFeel();

    // --- presets -------------------------------------------------------------------------------
    void refreshPresetBox();
    void presetBoxChanged();
    void saveDialogFinished (int result, juce::AlertWindow& dialog);
    // The pop-ups' contents, also drawn by the renderer.
    std::unique_ptr<juce::AlertWindow> createSaveDialog();
    juce::PopupMenu createPresetMenu();
    void showSaveDialog();
    void showPresetMenu();
    void presetMenuFinished (int result);
    // Result callbacks of the dialog and the menu: they may run after the editor is gone.
    static void onSaveDialogResult (SafePointer<OrvantAudioProcessorEditor>, juce::AlertWindow&, int result);
    static void onPresetMenuResult (SafePointer<OrvantAudioProcessorEditor>, int result);

    // Full-mode size limits and the meter column's width limits, pixels.
    static constexpr int minFullWidth = 1200, minFullHeight = 620, maxFullWidth = 3200, maxFullHeight = 2000;
    static constexpr int minMeterWidth = 150, maxMeterWidth = 480;
    static constexpr int stripHeight = 160;
    static constexpr int minStripWidth = 400, minStripHeight = 120, maxStripWidth = 8192, maxStripHeight = 400;

    // Milliseconds for the frame tick's gate; tests replace it.
    std::function<double()> tickClock { [] { return juce::Time::getMillisecondCounterHiRes(); } };
    // Whether anyone can see the editor now; tests replace it. The tick asks it a few times a second
    // (and at once after a paint that arrives while hidden) and does no view work while it says no.
    std::function<bool()> screenProbe { [this] { return isOnScreenNow(); } };
    // Whether the display showing the editor reports its refresh rate; tests replace it. Asked with
    // screenProbe; while it says no, the tick runs at most once per 15 ms instead of 9.5.
    std::function<bool()> refreshRateProbe { [this] { return displayReportsRefreshRate(); } };
    bool displayReportsRefreshRate();
    // The framework's own test for guessing a display's rate: a record with no rate, or one that rounds to 0.
    static bool reportsRefreshRate (const juce::Displays::Display* display) noexcept;
    // Showing, not minimised, and its native window viewable. An editor with no window on a display
    // is driven by hand (tests, offscreen rendering) and counts as seen.
    bool isOnScreenNow();

    // --- members, in construction order --------------------------------------------------------
    OrvantAudioProcessor& audioProcessor;
    OrvantLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Drawable> logo;
    // Made while the pointer is over the editor's window, where a tip can show; see followPointerForTooltips.
    std::optional<juce::TooltipWindow> tooltipWindow;
    int lastThemeIndex = -1;
    ThemePalette fadeFrom {};
    float fadeProgress = 1.0f;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    double lastTickMs = 0.0;
    SpectrumComponent spectrum;
    SpectrumComponent spectrogramView;
    ScopeComponent scope;
    GoniometerComponent goniometer;
    MeterComponent meter;
    PresetManager presetManager;
    juce::ComboBox presetBox;
    GearButton gearButton;
    juce::TextButton helpButton { "?" };
    SegmentControl channelSegments;
    juce::Label presetsLabel;
    juce::Label focusLabel;
    juce::TextButton resetButton;
    juce::Slider inGainKnob;
    juce::Slider outGainKnob;
    juce::Label inLabel;
    juce::Label outLabel;
    juce::TextButton dimButton { "DIM" };
    juce::TextButton systemButton { "SYSTEM" };
    juce::ComboBox focusBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> focusAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inGainAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outGainAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> dimAttachment;
    juce::Component::SafePointer<juce::ColourSelector> colourSelector;
    juce::Component::SafePointer<juce::CallOutBox> settingsCallOut;
    juce::Component::SafePointer<juce::CallOutBox> colourCallOut;
    SplitterBar rowSplitter { 0 };
    SplitterBar scopeSplitter { 1 };
    SplitterBar meterSplitter { 1 };
    SplitterBar spectrogramSplitter { 1 };
    float fracSpec = 0.56f;
    float fracScope = 0.6f;
    float fracSg = 0.5f;
    int meterWidth = 264;
    int rowDragRef = 1;
    int scopeDragRef = 1;
    int spectrogramDragRef = 1;
    juce::TextButton compactButton { "MINI" };
    bool compact = false;
    bool lastSpectrogram = false;
    bool lastSgSplit = false;
    juce::Rectangle<int> gripArea;
    bool dragging = false;
    int dragStartWindowY = 0;
    int dragStartMouseY = 0;

    // The tabs inside the open settings call-out, torn down synchronously by the destructor: the
    // call-out itself goes only later, and its page's attachments must not outlive the processor.
    juce::Component::SafePointer<SettingsTabs> settingsTabs;
    // Set while a window-mode change is posted and not yet applied: the full-mode size is not
    // recorded meanwhile.
    bool windowModePending = false;
    // The standalone window's position when the strip took its place; FULL puts it back there.
    std::optional<juce::Point<int>> fullWindowPosition;
    // Counts window-mode switches, so a late request belonging to an earlier switch is dropped.
    int windowModeSerial = 0;
    // The strip's size asked of a host, kept until the host has once laid the strip out outside its
    // limits (and been asked again).
    std::optional<juce::Point<int>> stripSizeWanted;
    // The save dialog last opened; it deletes itself when answered.
    juce::Component::SafePointer<juce::AlertWindow> saveDialog;

    // drawBackground() rendered at the display's pixel scale; drawn again after a re-layout, a new
    // logo or any change of the live colours (every cross-fade step). The region is the window less
    // the views' opaque card interiors: the only pixels of the background anyone sees.
    juce::Image backgroundCache;
    CurrentTheme::Snapshot backgroundTheme;
    float backgroundScale = 0.0f;
    bool backgroundStale = true;
    juce::RectangleList<int> backgroundRegion;
    // The region's rectangles as views of the cache, each blitted only where the clip reaches it: one
    // blit of the whole cache through a frame's clip costs the renderer the whole window's area.
    std::vector<std::pair<juce::Point<int>, juce::Image>> backgroundPieces;

    // What the tick last learnt from screenProbe, and when.
    WindowViewability windowViewability;
    bool onScreen = true;
    bool displayRateKnown = true;
    bool screenProbeDue = true;
    double lastScreenProbeMs = 0.0;

private:
    bool seenAt (double nowMs);
    void followPointerForTooltips (bool seen);
    float paramValue (const char* id) const; // plain value, 0 for an unknown id
    static const char* compactButtonTooltip (bool compactOn);
    void setupHeaderKnob (juce::Slider&, const juce::String& tooltip);
    void addHeaderCaption (juce::Label&, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvantAudioProcessorEditor)
};
