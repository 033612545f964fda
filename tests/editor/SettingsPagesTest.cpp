// The five settings pages: their rows, bindings, sizes and button effects.
#include "PagesTestSupport.h"

#include "editor/settings/SettingsTabs.h"
#include "editor/widgets/ToggleSwitch.h"
#include "views/style/CurrentTheme.h"

namespace
{
using settingscheck::click;
using settingscheck::ExpectedRow;
using settingscheck::Kind;

// The six colour-map names, shared by the spectrogram's "Color" row and the scope's "Map" row, so
// both choices must list them in the same order.
const juce::StringArray maps { "Classic", "Magma", "Ice", "Fire", "Aurora", "Mono" };

// Expected SPEC rows, top to bottom: section rows have no binding (empty third field), and button
// rows carry the button's text ("Capture") where other rows carry a parameter id.
const std::vector<ExpectedRow> specRows {
    { Kind::toggle, "Spectrogram", "spectrogram" },
    { Kind::toggle, "Side by side", "sgSplit" },
    { Kind::slider, "Tilt dB/oct", "tilt" },
    { Kind::section, "Spectrum", "" },
    { Kind::choice, "FFT Size", "fftSize", { "512", "1024", "2048", "4096", "8192", "16384", "32768" } },
    { Kind::slider, "Range dB", "specRange" },
    { Kind::slider, "Smoothing", "specSmooth" },
    { Kind::slider, "Bands (0=line)", "specBands" },
    { Kind::toggle, "Freq color", "specFreqColor" },
    { Kind::toggle, "History line", "specHistory" },
    { Kind::choice, "Reference", "specRefFactory", { "Off", "Pink", "Natural", "Master" } },
    { Kind::toggle, "Ref difference", "specRefDiff" },
    { Kind::button, "Capture ref", "Capture" },
    { Kind::button, "Clear ref", "Clear" },
    { Kind::section, "Spectrogram", "" },
    { Kind::choice, "Scale", "sgScale", { "Log", "Linear", "Mel" } },
    { Kind::choice, "Color", "sgColour", maps },
    { Kind::slider, "Floor dB", "sgFloor" },
    { Kind::slider, "Bias low/high", "sgBias" },
    { Kind::toggle, "Freeze", "sgFreeze" },
};

const std::vector<ExpectedRow> scopeRows {
    { Kind::slider, "Time (ms)", "scopeMs" },
    { Kind::slider, "Zoom", "scopeZoom" },
    { Kind::choice, "Color", "scopeColorMode", { "Static", "Multi-Band", "Color Map", "Spectral" } },
    { Kind::choice, "Map", "scopeColorMap", maps },
    { Kind::slider, "Brightness", "scopeBright" },
    { Kind::slider, "Anti-flicker", "scopeAntiFlicker" },
    { Kind::toggle, "Mirror", "scopeMirror" },
    { Kind::toggle, "Peak history", "scopePeakHist" },
    { Kind::toggle, "Free scroll", "scopeFree" },
    { Kind::toggle, "Freeze", "scopeFreeze" },
};

const std::vector<ExpectedRow> gonioRows {
    { Kind::choice, "Mode", "gonioMode", { "Lissajous", "Polar Sample", "Polar Level" } },
    { Kind::slider, "Gain", "gonioGain" },
    { Kind::slider, "Persistence", "gonioPersist" },
    { Kind::toggle, "Guides", "gonioGuides" },
    { Kind::toggle, "Normalize", "gonioNormalize" },
    { Kind::slider, "Dot Size", "gonioDotSize" },
    { Kind::choice, "Detection", "gonioDetect", { "Peak", "RMS", "Envelope" } },
};

const std::vector<ExpectedRow> levelsRows {
    { Kind::choice, "Scale", "meterScale", { "Normal", "K-20", "K-14", "K-12" } },
    { Kind::slider, "Speed (fast > slow)", "meterSpeed" },
    { Kind::slider, "VU 0dB ref", "vuRef" },
};

// Full mode gets only the four theme rows, whatever the wrapper; compact mode appends the nine
// header rows, and standalone compact adds "System audio" last. Example: mainRows (true, true) has
// 4 + 9 + 1 = 14 rows, mainRows (true, false) has 13.
std::vector<ExpectedRow> mainRows (bool compact, bool standalone)
{
    std::vector<ExpectedRow> rows {
        { Kind::choice, "Theme", "theme", { "Modern RGB", "Neon", "Retro", "Mono", "Vintage", "Light" } },
        { Kind::toggle, "Flat color", "staticColor" },
        { Kind::button, "Flat color pick", "Pick..." },
        { Kind::slider, "Dim amount (dB)", "dimAmount" },
    };
    // The early return is why a full-mode standalone page has no "System audio" row.
    if (! compact)
        return rows;

    const std::vector<ExpectedRow> header {
        { Kind::section, "Header controls", "" },
        { Kind::slider, "Input gain", "inputGain" },
        { Kind::slider, "Output gain", "outputGain" },
        { Kind::toggle, "Dim", "dim" },
        { Kind::choice, "Focus area", "focus", { "Full", "Low", "Mid", "High" } },
        { Kind::choice, "Channel", "channelMode", { "Stereo", "Mid", "Side", "Left", "Right" } },
        { Kind::choice, "Target", "loudTarget",
          { "Off", "Spotify", "YouTube", "Apple Music", "Tidal", "Amazon", "Deezer", "Club / DJ", "EBU R128",
            "ATSC A/85" } },
        { Kind::button, "Loudness stats", "Reset" },
        { Kind::button, "Preset", "Default" },
    };
    rows.insert (rows.end(), header.begin(), header.end());
    if (standalone)
        rows.push_back ({ Kind::button, "System audio", "Turn off" });
    return rows;
}

// One table entry per page variant: the editor mode and wrapper it is built under, the rows it
// must show and its expected height in pixels.
struct PageCase
{
    const char* name;
    // A pointer to one of the editor's create...Page methods, called as (editor.*build)() in
    // checkPage, so one check serves every page.
    std::unique_ptr<SettingsPanel> (OrvantAudioProcessorEditor::*build)();
    bool compact;
    bool standalone;
    std::vector<ExpectedRow> rows;
    int height;
};

// Lets gtest print a failing case by its name instead of the raw bytes of the struct.
void PrintTo (const PageCase& c, std::ostream* os) { *os << c.name; }

// Builds the page on an editor of the case's wrapper and mode, then checks it row by row; button
// rows are clicked, and whatever they open is closed again.
void checkPage (const PageCase& pc)
{
    // These scoped helpers are declared before the processor and editor, so they are destroyed
    // after both.
    ScopedCaptureFactory idle;
    // Only the MAIN page's "System audio" row depends on the wrapper; the other pages are checked
    // under VST3.
    ScopedWrapperType wrapper (pc.standalone ? juce::AudioProcessor::wrapperType_Standalone
                                             : juce::AudioProcessor::wrapperType_VST3);
    ScopedPresetFolder folder;
    OrvantAudioProcessor processor;
    {
        // Scoped to this block so the editor is destroyed before the message pump and theme reset
        // below, while the processor still exists.
        OrvantAudioProcessorEditor editor (processor);
        // Set before the page is built, because the MAIN page's rows are chosen from this flag
        // when it is created.
        editor.compact = pc.compact;
        auto page = (editor.*pc.build)();
        ASSERT_NE (page, nullptr);
        // Every page is 272 pixels wide; only the height differs per case.
        EXPECT_EQ (page->getWidth(), 272);
        EXPECT_EQ (page->getHeight(), pc.height);

        // The callback runs after each button row is clicked (its int argument is unused) and
        // closes the colour call-out and any pop-up menu, so the next row starts with no window
        // open.
        settingscheck::expectRows (*page, processor.apvts, pc.rows, [&] (int)
                                   {
                                       if (editor.colourCallOut != nullptr)
                                           editor.colourCallOut->dismiss();
                                       juce::PopupMenu::dismissAllActiveMenus();
                                   });
    }
    // Lets queued asynchronous work from the destroyed editor and its windows run before the next
    // case, and the reset keeps a theme set by the rows from carrying over.
    pumpMessages (30);
    CurrentTheme::reset();
}

class SettingsPageRows : public ::testing::TestWithParam<PageCase>
{
};

TEST_P (SettingsPageRows, RowsInOrderBoundBothWaysAndPageSize)
{
    checkPage (GetParam());
}

// These four pages open no windows from their buttons, so they run without a display. Heights:
// SPEC 696, SCOPE 364, GONIO 262, LEVELS 126.
INSTANTIATE_TEST_SUITE_P (
    Pages, SettingsPageRows,
    ::testing::Values (PageCase { "Spec", &OrvantAudioProcessorEditor::createSpectrumPage, false, false, specRows, 696 },
                       PageCase { "Scope", &OrvantAudioProcessorEditor::createScopePage, false, false, scopeRows, 364 },
                       PageCase { "Gonio", &OrvantAudioProcessorEditor::createGonioPage, false, false, gonioRows, 262 },
                       PageCase { "Levels", &OrvantAudioProcessorEditor::createLevelsPage, false, false, levelsRows,
                                  126 }),
    [] (const auto& info) { return std::string (info.param.name); });

// The MAIN page's buttons open windows of their own ("Pick...", "Preset").
class MainPageRowsOnScreen : public ::testing::TestWithParam<PageCase>
{
};

TEST_P (MainPageRowsOnScreen, RowsInOrderBoundBothWaysAndPageSize)
{
    SKIP_WITHOUT_DISPLAY();
    checkPage (GetParam());
}

// Both full-mode cases are 160 pixels tall because neither shows "System audio"; compact
// standalone is 496 against compact plugin's 462, 34 pixels more for its one extra row.
INSTANTIATE_TEST_SUITE_P (
    Pages, MainPageRowsOnScreen,
    ::testing::Values (
        PageCase { "FullPlugin", &OrvantAudioProcessorEditor::createMainPage, false, false, mainRows (false, false), 160 },
        PageCase { "FullStandalone", &OrvantAudioProcessorEditor::createMainPage, false, true, mainRows (false, true),
                   160 },
        PageCase { "CompactStandalone", &OrvantAudioProcessorEditor::createMainPage, true, true, mainRows (true, true),
                   496 },
        PageCase { "CompactPlugin", &OrvantAudioProcessorEditor::createMainPage, true, false, mainRows (true, false),
                   462 }),
    [] (const auto& info) { return std::string (info.param.name); });

class StandalonePages : public EditorTest
{
protected:
    // Every test of this fixture runs the editor as the standalone application, the only wrapper
    // whose compact MAIN page has "System audio".
    StandalonePages() : EditorTest (juce::AudioProcessor::wrapperType_Standalone) {}

    // Each call builds a new page, so its button texts reflect the state at the moment of the
    // call.
    std::unique_ptr<SettingsPanel> compactMainPage()
    {
        editor->compact = true;
        return editor->createMainPage();
    }
};

TEST_F (StandalonePages, ButtonTextsAreThoseOfTheMomentThePageWasBuilt)
{
    openEditor();
    processor->setSystemAudioEnabled (true);
    editor->presetManager.setCurrentPresetName ("Before");
    auto page = compactMainPage();

    // The state changes after the page is built, so the old page must keep its texts and only the
    // rebuilt one shows "Turn on" and "After".
    processor->setSystemAudioEnabled (false);
    editor->presetManager.setCurrentPresetName ("After");
    EXPECT_EQ (findButtonRow (*page, "System audio")->getButtonText(), "Turn off");
    EXPECT_EQ (findButtonRow (*page, "Preset")->getButtonText(), "Before");

    auto rebuilt = compactMainPage();
    EXPECT_EQ (findButtonRow (*rebuilt, "System audio")->getButtonText(), "Turn on");
    EXPECT_EQ (findButtonRow (*rebuilt, "Preset")->getButtonText(), "After");
}

TEST_F (StandalonePages, TurnOffStopsCaptureAndUnlightsTheHiddenSystemButton)
{
    openEditor();
    processor->setSystemAudioEnabled (true);
    // Set without notification, so only the page's click can change it afterwards.
    editor->systemButton.setToggleState (true, juce::dontSendNotification);
    auto page = compactMainPage();
    auto* button = findButtonRow (*page, "System audio");
    ASSERT_NE (button, nullptr);

    // The button acts on the capture state, not on its text: the first click turns capture off,
    // the second turns it back on, though the text reads "Turn off" throughout.
    click (*button);
    EXPECT_FALSE (processor->systemAudioActive);
    EXPECT_FALSE (editor->systemButton.getToggleState());
    EXPECT_EQ (button->getButtonText(), "Turn off") << "texts change only when the page is built again";

    click (*button);
    EXPECT_TRUE (processor->systemAudioActive);
    EXPECT_TRUE (editor->systemButton.getToggleState());
}

TEST_F (StandalonePages, SystemButtonFollowsCaptureSwitchedOffBehindTheEditorsBack)
{
    openEditor();
    processor->setSystemAudioEnabled (true);
    // The header button does not follow the processor by itself; it changes only when
    // syncSystemButton is called.
    editor->syncSystemButton();
    EXPECT_TRUE (editor->systemButton.getToggleState());

    // A host or shell restoring a state saved with system audio off.
    processor->setSystemAudioEnabled (false);
    editor->syncSystemButton();
    EXPECT_FALSE (editor->systemButton.getToggleState());
}

TEST_F (StandalonePages, LoudnessResetClearsTheStatistics)
{
    openEditor();
    // Each statistic is set away from its reset value so the click's effect is visible; momentary
    // loudness is set too, to show it is left alone.
    auto& m = processor->loudnessMeter;
    m.integratedLufs = -14.0f;
    m.maxMomentaryLufs = -9.0f;
    m.maxShortTermLufs = -11.0f;
    m.truePeak = 0.9f;
    m.loudnessRange = 6.0f;
    m.momentaryLufs = -12.0f;

    auto page = compactMainPage();
    click (*findButtonRow (*page, "Loudness stats"));

    // Cleared statistics go to -100 LUFS, true peak to 0 and the range to the meter's no-range
    // marker, and the meter is asked to reset as well.
    EXPECT_EQ (m.integratedLufs.load(), -100.0f);
    EXPECT_EQ (m.maxMomentaryLufs.load(), -100.0f);
    EXPECT_EQ (m.maxShortTermLufs.load(), -100.0f);
    EXPECT_EQ (m.truePeak.load(), 0.0f);
    EXPECT_EQ (m.loudnessRange.load(), LoudnessMeter::noLoudnessRange);
    EXPECT_EQ (m.momentaryLufs.load(), -12.0f) << "momentary loudness is not a statistic";
    EXPECT_TRUE (m.resetRequested.load());
}

TEST_F (StandalonePages, PageButtonsDoNothingOnceTheEditorIsGone)
{
    openEditor();
    processor->setSystemAudioEnabled (true);
    // The test owns both pages, so they stay alive after the editor closes and their buttons can
    // still be clicked.
    auto spec = editor->createSpectrumPage();
    auto main = compactMainPage();
    setPlain (*processor, "specRefFactory", 2.0f);
    processor->loudnessMeter.integratedLufs = -14.0f;

    closeEditor();
    for (const char* label : { "Capture ref", "Clear ref" })
        click (*findButtonRow (*spec, label));
    for (const char* label : { "Loudness stats", "Preset", "System audio" })
        click (*findButtonRow (*main, label));

    // The reference, the integrated loudness and system capture are unchanged: none of the five
    // clicks reached the processor.
    EXPECT_EQ (plainValue (*processor, "specRefFactory"), 2.0f);
    EXPECT_EQ (processor->loudnessMeter.integratedLufs.load(), -14.0f);
    EXPECT_TRUE (processor->systemAudioActive);
}

class PluginPages : public EditorTest
{
};

TEST_F (PluginPages, ClearShowsReferenceOffOnTheSamePageAtOnce)
{
    openEditor();
    // Set before the page is built, so the Reference choice starts at index 1, "Pink".
    setPlain (*processor, "specRefFactory", 1.0f);
    auto page = editor->createSpectrumPage();
    auto* reference = findChoiceRow (*page, "Reference");
    ASSERT_NE (reference, nullptr);
    EXPECT_EQ (reference->getText(), "Pink");

    // Clearing sets the parameter to 0 and the same combo box shows "Off" at once, without
    // building the page again.
    click (*findButtonRow (*page, "Clear ref"));
    EXPECT_EQ (plainValue (*processor, "specRefFactory"), 0.0f);
    EXPECT_EQ (reference->getText(), "Off");
}

TEST_F (PluginPages, CaptureTakesTheCurrentSpectrumAsReference)
{
    openEditor();
    auto page = editor->createSpectrumPage();
    click (*findButtonRow (*page, "Capture ref"));
    EXPECT_TRUE (editor->spectrum.getReference().valid);
    EXPECT_EQ (editor->spectrum.getReference().name, "Captured");

    click (*findButtonRow (*page, "Clear ref"));
    EXPECT_FALSE (editor->spectrum.getReference().valid);
}

// --- the call-outs themselves: windows of their own --------------------------------------------------

class SettingsCallOutOnScreen : public EditorTest
{
protected:
    void SetUp() override
    {
        // These tests need real desktop windows, so they are skipped without a display; the editor
        // is placed 200 pixels down.
        SKIP_WITHOUT_DISPLAY();
        openEditor();
        showOnDesktop (*editor, 200);
    }
};

TEST_F (SettingsCallOutOnScreen, GearOpensTheTabsWithTheSpectrumPageAtTheGear)
{
    editor->showSettings();
    ASSERT_NE (editor->settingsCallOut, nullptr);
    ASSERT_NE (editor->settingsTabs, nullptr);
    EXPECT_EQ (editor->settingsTabs->getParentComponent(), editor->settingsCallOut.getComponent());
    // The tabs are wider than the 272-pixel pages they hold.
    EXPECT_EQ (editor->settingsTabs->getWidth(), 320);
    EXPECT_EQ (editor->settingsTabs->getHeight(), 734);
    EXPECT_TRUE (editor->settingsCallOut->isOnDesktop());
    EXPECT_EQ (&editor->settingsCallOut->getLookAndFeel(), &editor->lookAndFeel);

    const auto gear = editor->localAreaToGlobal (editor->gearButton.getBounds());
    const auto box = editor->settingsCallOut->getScreenBounds();
    // The box counts as opened at the gear if, grown by 2 pixels, it touches the gear, or if it is
    // centred on the gear horizontally.
    EXPECT_TRUE (box.expanded (2).intersects (gear) || box.getCentreX() == gear.getCentreX())
        << box.toString() << " vs gear " << gear.toString();

    // Going through all five tabs, the tallest page included, the box must stay inside the
    // display's user area.
    for (int tab = 0; tab < 5; ++tab)
    {
        editor->settingsTabs->selectTab (tab);
        const auto display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (gear)->userArea;
        EXPECT_TRUE (display.contains (editor->settingsCallOut->getScreenBounds())) << tab;
    }
}

TEST_F (SettingsCallOutOnScreen, PickOpensTheColourSelectorInItsOwnCallOut)
{
    // A known flat colour set before opening, so the selector can be checked to start from it;
    // reset afterwards so it does not reach other tests.
    CurrentTheme::flat = juce::Colour (0xff336699);
    editor->showSettings();
    editor->settingsTabs->selectTab (4);
    click (*findButtonRow (*editor->settingsTabs->getPage(), "Flat color pick"));

    ASSERT_NE (editor->colourSelector, nullptr);
    ASSERT_NE (editor->colourCallOut, nullptr);
    EXPECT_NE (editor->colourCallOut.getComponent(), editor->settingsCallOut.getComponent());
    EXPECT_NE (editor->settingsCallOut, nullptr) << "the settings stay open";
    EXPECT_EQ (editor->colourSelector->getParentComponent(), editor->colourCallOut.getComponent());
    EXPECT_EQ (editor->colourSelector->getWidth(), 240);
    EXPECT_EQ (editor->colourSelector->getHeight(), 300);
    EXPECT_EQ (editor->colourSelector->getCurrentColour(), juce::Colour (0xff336699));
    EXPECT_EQ (&editor->colourCallOut->getLookAndFeel(), &editor->lookAndFeel);
    CurrentTheme::reset();
}

TEST_F (SettingsCallOutOnScreen, ChoosingAThemeFadesWhileTheCallOutStaysOpen)
{
    // A clock far ahead of any earlier tick; twelve 10 ms ticks finish the opening fade, so the
    // fade that follows starts from zero.
    double now = 1.0e12; // past any real tick the display already ran
    editor->tickClock = [&now] { return now; };
    for (int i = 0; i < 12; ++i, now += 10.0)
        editor->frameTick(); // the opening fade, from the theme to itself
    const auto before = CurrentTheme::background;

    editor->showSettings();
    editor->settingsTabs->selectTab (4);
    auto* theme = findChoiceRow (*editor->settingsTabs->getPage(), "Theme");
    ASSERT_NE (theme, nullptr);
    // Combo box ids start at 1, so id 2 is the second theme, "Neon", which the parameter stores as
    // 1.
    theme->setSelectedId (2, juce::sendNotificationSync); // "Neon"
    EXPECT_EQ (plainValue (*processor, "theme"), 1.0f);

    now += 10.0;
    editor->frameTick();
    // One 10 ms tick after the choice, the fade is at 0.12 and the background has already moved
    // away from the old theme.
    EXPECT_NEAR (editor->fadeProgress, 0.12f, 1e-6f);
    EXPECT_NE (CurrentTheme::background, before);
    pumpMessages (30);
    // After the pump both the call-out and its tabs still exist: the theme change did not close
    // them.
    EXPECT_NE (editor->settingsCallOut, nullptr);
    EXPECT_NE (editor->settingsTabs, nullptr);
    CurrentTheme::reset();
}

TEST_F (SettingsCallOutOnScreen, ClosingTheEditorDismissesTheCallOutsAndFreesTheLookAndFeel)
{
    editor->showSettings();
    editor->settingsTabs->selectTab (4);
    click (*findButtonRow (*editor->settingsTabs->getPage(), "Flat color pick"));
    // SafePointers become null when their boxes are deleted, which the test can check after the
    // editor is gone.
    juce::Component::SafePointer<juce::CallOutBox> settings (editor->settingsCallOut), colour (editor->colourCallOut);

    closeEditor();
    // The call-outs are dismissed asynchronously, so messages are pumped before checking that both
    // are deleted.
    pumpMessages (60);
    EXPECT_EQ (settings, nullptr);
    EXPECT_EQ (colour, nullptr);
}
} // namespace
