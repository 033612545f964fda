#include "EditorTestFixture.h"
#include "editor/settings/SettingsTabs.h"

namespace
{
// A page bound to the processor's parameters: its own attachment besides the panel's rows.
struct BoundPage : SettingsPanel
{
    explicit BoundPage (juce::AudioProcessorValueTreeState& state)
        : SettingsPanel (state), attachment (state, ParamIds::tilt, slider)
    {
        addSlider ("Tilt", ParamIds::tilt).addToggle ("Freeze", ParamIds::sgFreeze).finishLayout();
        addAndMakeVisible (slider);
    }
    juce::Slider slider;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
};

juce::Colour pixel (juce::Component& c, int x, int y)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image.getPixelAt (x, y);
}

void expectNear (juce::Colour actual, juce::Colour expected, int slack)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), slack);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), slack);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), slack);
}
} // namespace

// Under AddressSanitizer: the call-out is deleted only when its dismissal message arrives, after the
// processor is gone, so the page must have been torn down by the editor.
TEST_F (EditorFixture, EditorWithOpenSettingsPageThenProcessorGoAtOnce)
{
    auto& e = open();
    auto& apvts = processor->apvts;
    std::vector<SettingsTabs::PageFactory> factories { [&apvts] { return std::make_unique<BoundPage> (apvts); } };
    auto tabs = std::make_unique<SettingsTabs> (juce::StringArray { "SPECTRUM" }, std::move (factories));
    ASSERT_NE (tabs->getPage(), nullptr);
    auto* tabsPtr = tabs.get();
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (tabs), e.gearButton.getBounds(), &e);
    e.settingsCallOut = &box;
    e.settingsTabs = tabsPtr;

    editor.reset();
    processor.reset();
    deliverPendingMessages(); // the call-out goes now
}

TEST_F (EditorFixture, DestroyedEditorDismissesItsCallOutsAndLeavesTheSelector)
{
    auto& e = open();
    auto& box = juce::CallOutBox::launchAsynchronously (std::make_unique<juce::Label> ("x", "x"), { 0, 0, 10, 10 }, &e);
    e.colourCallOut = &box;
    juce::Component::SafePointer<juce::CallOutBox> watch (&box);
    juce::ColourSelector selector;
    selector.addChangeListener (&e);
    e.colourSelector = &selector;

    editor.reset();
    deliverPendingMessages();
    EXPECT_EQ (watch, nullptr);
    selector.setCurrentColour (juce::Colours::red); // would reach the dead editor if still listening
    deliverPendingMessages();
}

TEST_F (EditorFixture, EditorInstallsItsLookAndFeelAsTheDefaultAndGivesItBack)
{
    auto& e = open();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &e.lookAndFeel);
    EXPECT_EQ (&e.getLookAndFeel(), &e.lookAndFeel);
    editor.reset();
    EXPECT_EQ (dynamic_cast<OrvantLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorFixture, ClosingOneOfTwoEditorsLeavesTheOtherDrawingInItsTheme)
{
    // First editor: Modern RGB; second: Light, opened later, so it owns the defaults.
    open (juce::AudioProcessor::wrapperType_VST3);
    ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_VST3);
    OrvantAudioProcessor secondProcessor;
    setPlain (secondProcessor, ParamIds::theme, 5.0f);
    {
        OrvantAudioProcessorEditor second (secondProcessor);
        double now = 0.0;
        second.tickClock = [&now] { return now += 16.0; };
        const auto light = getThemePalette (5);

        editor.reset();
        processor.reset();
        deliverPendingMessages();

        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &second.lookAndFeel);
        for (int i = 0; i < 12; ++i)
            second.frameTick();
        EXPECT_EQ (CurrentTheme::background.getARGB(), light.background);

        // Header background between the focus box and the channel selector, above the captions.
        const auto top = juce::Colour (light.background).brighter (0.03f);
        expectNear (pixel (second, 750, 3), top, 3);
        // The title takes the dark colour on a bright background.
        EXPECT_NE (pixel (second, 0, 0), juce::Colour (getThemePalette (0).background));
    }
    EXPECT_EQ (dynamic_cast<OrvantLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorFixture, CompactStripPaintsItsGripInTheDimColour)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { p.uiCompact = 1; });
    e.setSize (1920, 160);
    const auto dot = pixel (e, 9, 80); // centre dot of the grip (4 + 5, 3 + 77)
    const auto background = pixel (e, 9, 70);
    EXPECT_GT (std::abs (dot.getBrightness() - background.getBrightness()), 0.1f);
}

TEST_F (EditorFixture, TitleIsWhiteOnDarkThemes)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    // Somewhere inside the "O" stroke of ORVANTA is hard to pin; scan the title box for white.
    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        e.paintEntireComponent (g, false);
    }
    int white = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 72; x < 242; ++x)
            white += image.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
    EXPECT_GT (white, 100);
}

// At the narrowest standalone window the SYSTEM button would end under the headphones' left ear cup:
// the glyph sits in the gap between the button and the channel selector, touching neither.
TEST_F (EditorFixture, HeadphonesGlyphClearsTheSystemButtonAtTheNarrowestWindow)
{
    auto& e = open (juce::AudioProcessor::wrapperType_Standalone);
    e.setSize (1200, 660);
    ASSERT_EQ (e.systemButton.getParentComponent(), &e);

    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        e.paint (g); // the editor's own drawing, without the buttons over it
    }
    const auto sys = e.systemButton.getBounds(), sel = e.channelSegments.getBounds();
    auto glyphPixels = [&] (int x0, int x1)
    {
        int n = 0;
        for (int y = sel.getY(); y < sel.getBottom(); ++y)
            for (int x = x0; x < x1; ++x)
                n += std::abs (image.getPixelAt (x, y).getBrightness() - CurrentTheme::dim.getBrightness()) < 0.08f ? 1 : 0;
        return n;
    };
    EXPECT_EQ (glyphPixels (sys.getX(), sys.getRight()), 0);
    EXPECT_GT (glyphPixels (sys.getRight(), sel.getX()), 20);
}
