/*
 * Checks where the editor puts its children and how it handles its stored layout values: exact
 * bounds at reference sizes, clamping of stored sizes and fractions, splitter drags, the switch
 * between the full window and the compact strip, and the standalone program's window on a real
 * display. Stored values go onto the processor through open's callback, before the editor is
 * built. The switches between window modes are queued and only take effect when the tests deliver
 * pending messages or pump them for a given number of milliseconds. Tests on a display are skipped
 * when none is available.
 */
#include <map>

#include "EditorTestFixture.h"
#include "PagesTestSupport.h"

namespace
{
using Rect = juce::Rectangle<int>;

// Maps the names used in the case tables to the editor's children. at() throws on an unknown name,
// so a typo in a table fails the test.
std::map<juce::String, juce::Component*> childrenByName (OrvantAudioProcessorEditor& e)
{
    return { { "gear", &e.gearButton },          { "help", &e.helpButton },
             { "reset", &e.resetButton },        { "compact", &e.compactButton },
             { "channel", &e.channelSegments },  { "presetsCaption", &e.presetsLabel },
             { "presetBox", &e.presetBox },      { "inCaption", &e.inLabel },
             { "inKnob", &e.inGainKnob },        { "outCaption", &e.outLabel },
             { "outKnob", &e.outGainKnob },      { "dim", &e.dimButton },
             { "focusCaption", &e.focusLabel },  { "focusBox", &e.focusBox },
             { "system", &e.systemButton },      { "meter", &e.meter },
             { "meterSplitter", &e.meterSplitter }, { "spectrum", &e.spectrum },
             { "rowSplitter", &e.rowSplitter },  { "scope", &e.scope },
             { "scopeSplitter", &e.scopeSplitter }, { "goniometer", &e.goniometer },
             { "sgSplitter", &e.spectrogramSplitter }, { "spectrogram", &e.spectrogramView } };
}

struct LayoutCase
{
    // Becomes the test's name suffix, so it holds only letters and digits.
    const char* name;
    int width, height;
    bool spectrogram, split, compact;
    // Each child listed here must have exactly these bounds and be visible.
    std::vector<std::pair<const char*, Rect>> expected;
    // Each child listed here must be hidden. Children in neither list are not checked.
    std::vector<const char*> hidden;
};

// At 1200 x 660 the body runs from y 66 to 654 (588 px). The spectrum gets 329 of it, 0.56 x 588
// rounded. The meter (264) sits right of a 6 px splitter after a 910 px analyser column with 10 px
// margins. At 1600 the column is 1310 px, split 652 + 6 + 652. At 1200 x 620 the body is 548 px,
// of which the spectrum gets 307. In the strip every card spans y 3 to 157.
const LayoutCase layoutCases[] = {
    { "Defaults1200x660", 1200, 660, false, false, false,
      { { "gear", { 1164, 24, 28, 28 } },         { "help", { 1128, 25, 26, 26 } },
        { "reset", { 1064, 25, 60, 26 } },        { "compact", { 1008, 25, 52, 26 } },
        { "channel", { 772, 25, 230, 26 } },      { "presetsCaption", { 252, 8, 178, 12 } },
        { "presetBox", { 256, 25, 170, 26 } },    { "inCaption", { 430, 8, 46, 12 } },
        { "inKnob", { 436, 21, 34, 34 } },        { "outCaption", { 476, 8, 46, 12 } },
        { "outKnob", { 482, 21, 34, 34 } },       { "dim", { 525, 25, 48, 26 } },
        { "focusCaption", { 576, 8, 92, 12 } },   { "focusBox", { 579, 25, 86, 26 } },
        { "system", { 670, 25, 72, 26 } },        { "meter", { 926, 66, 264, 588 } },
        { "meterSplitter", { 920, 66, 6, 588 } }, { "spectrum", { 10, 66, 910, 329 } },
        { "rowSplitter", { 10, 395, 910, 6 } },   { "scope", { 10, 401, 542, 253 } },
        { "scopeSplitter", { 552, 401, 6, 253 } }, { "goniometer", { 558, 401, 362, 253 } } },
      { "spectrogram", "sgSplitter" } },
    { "SplitView1600x900", 1600, 900, true, true, false,
      { { "spectrum", { 10, 66, 652, 464 } }, { "sgSplitter", { 662, 66, 6, 464 } },
        { "spectrogram", { 668, 66, 652, 464 } }, { "meter", { 1326, 66, 264, 828 } } },
      {} },
    // Both switches are needed for the split; "spectrogram" alone switches the main display.
    { "SpectrogramWithoutSplit", 1600, 900, true, false, false,
      { { "spectrum", { 10, 66, 1310, 464 } } }, { "spectrogram", "sgSplitter" } },
    { "SplitWithoutSpectrogram", 1600, 900, false, true, false,
      { { "spectrum", { 10, 66, 1310, 464 } } }, { "spectrogram", "sgSplitter" } },
    // The smallest full window keeps every header slot whole, 24 px free before the channel selector.
    { "Minimum1200x620", 1200, 620, false, false, false,
      { { "system", { 670, 25, 72, 26 } },   { "channel", { 772, 25, 230, 26 } },
        { "gear", { 1164, 24, 28, 28 } },    { "meter", { 926, 66, 264, 548 } },
        { "spectrum", { 10, 66, 910, 307 } }, { "rowSplitter", { 10, 373, 910, 6 } },
        { "scope", { 10, 379, 542, 235 } },  { "goniometer", { 558, 379, 362, 235 } } },
      {} },
    { "Strip1920x160", 1920, 160, true, true, true,
      { { "spectrum", { 14, 3, 565, 154 } },     { "spectrogram", { 583, 3, 424, 154 } },
        { "scope", { 1011, 3, 423, 154 } },      { "goniometer", { 1438, 3, 154, 154 } },
        { "meter", { 1596, 3, 272, 154 } },      { "gear", { 1882, 4, 24, 24 } },
        { "compact", { 1873, 35, 42, 20 } } },
      { "presetBox", "presetsCaption", "focusBox", "focusCaption", "inKnob", "outKnob", "inCaption",
        "outCaption", "dim", "channel", "reset", "help", "system", "rowSplitter", "scopeSplitter",
        "meterSplitter", "sgSplitter" } },
};

class EditorLayoutTest : public EditorFixture, public ::testing::WithParamInterface<LayoutCase>
{
};
} // namespace

TEST_P (EditorLayoutTest, ChildrenSitWhereTheyBelong)
{
    const auto& c = GetParam();
    // Size, mode and both view switches are stored before construction, as a saved session would
    // hold them.
    auto& e = open (juce::AudioProcessor::wrapperType_Standalone, [&c] (OrvantAudioProcessor& p)
                    {
                        p.uiW = c.width;
                        p.uiH = c.height;
                        p.uiCompact = c.compact ? 1 : 0;
                        setPlain (p, ParamIds::spectrogram, c.spectrogram ? 1.0f : 0.0f);
                        setPlain (p, ParamIds::sgSplit, c.split ? 1.0f : 0.0f);
                    });
    e.setSize (c.width, c.height); // in compact mode as the window switch would
    // The editor must keep exactly the stored size, so every reference size lies inside the size
    // limits.
    ASSERT_EQ (e.getBounds(), Rect (0, 0, c.width, c.height));

    auto children = childrenByName (e);
    for (const auto& [name, bounds] : c.expected)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (children.at (name)->getBounds(), bounds);
        EXPECT_TRUE (children.at (name)->isVisible());
    }
    for (const auto* name : c.hidden)
        EXPECT_FALSE (children.at (name)->isVisible()) << name;

    // The button is labelled with the mode it switches to.
    EXPECT_EQ (e.compactButton.getButtonText(), c.compact ? "FULL" : "MINI");
    // The spectrum card uses view mode 1 in the strip or in a split, and 0 otherwise. The
    // spectrogram card is always mode 2.
    EXPECT_EQ (e.spectrum.viewMode, c.compact || (c.spectrogram && c.split) ? 1 : 0);
    EXPECT_EQ (e.spectrogramView.viewMode, 2);
}

INSTANTIATE_TEST_SUITE_P (ReferenceSizes, EditorLayoutTest, ::testing::ValuesIn (layoutCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFixture, DefaultDragReferencesAreBodyHeightAndAnalyserWidth)
{
    auto& e = open();
    // 588 is the body height at the default size (y 66 to 654), and 910 the analyser column's
    // width.
    EXPECT_EQ (e.rowDragRef, 588);
    EXPECT_EQ (e.scopeDragRef, 910);
    EXPECT_EQ (e.spectrogramDragRef, 910);
    EXPECT_EQ (e.gripArea, Rect()); // full mode paints no grip
}

TEST_F (EditorFixture, CompactStripGripIsAtTheLeft)
{
    auto& e = open (juce::AudioProcessor::wrapperType_Standalone, [] (auto& p) { p.uiCompact = 1; });
    e.setSize (1920, 160);
    // The grip runs from x 4 to 14, where the spectrum card begins, with the cards' top and
    // height.
    EXPECT_EQ (e.gripArea, Rect (4, 3, 10, 154));
}

namespace
{
struct ClampCase
{
    const char* name;
    // Writes one out-of-range value to the processor before the editor is built.
    std::function<void (OrvantAudioProcessor&)> store;
    // Reads the clamped result from the editor.
    std::function<void (OrvantAudioProcessorEditor&)> check;
};

// The limits: width 1200 to 3200, height 620 to 2000, meter 150 to 480 px, fracSpec 0.25 to 0.8,
// fracScope and fracSg 0.2 to 0.8.
const ClampCase clampCases[] = {
    { "WidthBelow", [] (auto& p) { p.uiW = 900; }, [] (auto& e) { EXPECT_EQ (e.getWidth(), 1200); } },
    { "WidthAbove", [] (auto& p) { p.uiW = 5000; }, [] (auto& e) { EXPECT_EQ (e.getWidth(), 3200); } },
    { "HeightBelow", [] (auto& p) { p.uiH = 300; }, [] (auto& e) { EXPECT_EQ (e.getHeight(), 620); } },
    { "HeightAbove", [] (auto& p) { p.uiH = 2500; }, [] (auto& e) { EXPECT_EQ (e.getHeight(), 2000); } },
    { "MeterBelow", [] (auto& p) { p.uiMeterW = 100; }, [] (auto& e) { EXPECT_EQ (e.meter.getWidth(), 150); } },
    { "MeterAbove", [] (auto& p) { p.uiMeterW = 600; }, [] (auto& e) { EXPECT_EQ (e.meter.getWidth(), 480); } },
    { "SpecBelow", [] (auto& p) { p.uiFracSpec = 0.1f; }, [] (auto& e) { EXPECT_FLOAT_EQ (e.fracSpec, 0.25f); } },
    { "SpecAbove", [] (auto& p) { p.uiFracSpec = 0.95f; }, [] (auto& e) { EXPECT_FLOAT_EQ (e.fracSpec, 0.8f); } },
    { "ScopeBelow", [] (auto& p) { p.uiFracScope = 0.1f; }, [] (auto& e) { EXPECT_FLOAT_EQ (e.fracScope, 0.2f); } },
    { "ScopeAbove", [] (auto& p) { p.uiFracScope = 0.9f; }, [] (auto& e) { EXPECT_FLOAT_EQ (e.fracScope, 0.8f); } },
    { "SgBelow", [] (auto& p) { p.uiFracSg = 0.1f; }, [] (auto& e) { EXPECT_FLOAT_EQ (e.fracSg, 0.2f); } },
    { "SgAbove", [] (auto& p) { p.uiFracSg = 0.9f; }, [] (auto& e) { EXPECT_FLOAT_EQ (e.fracSg, 0.8f); } },
};

class EditorClampTest : public EditorFixture, public ::testing::WithParamInterface<ClampCase>
{
};
} // namespace

TEST_P (EditorClampTest, StoredLayoutValuesAreClamped)
{
    auto& e = open (juce::AudioProcessor::wrapperType_Standalone, GetParam().store);
    GetParam().check (e);
}

INSTANTIATE_TEST_SUITE_P (StoredValues, EditorClampTest, ::testing::ValuesIn (clampCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFixture, PlugInHasNoSystemButtonButKeepsItsSlot)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    // In a plug-in the system button is never added as a child.
    EXPECT_EQ (e.systemButton.getParentComponent(), nullptr);
    EXPECT_FALSE (e.isParentOf (&e.systemButton));
    // The channel selector and focus box sit where the standalone default puts them.
    EXPECT_EQ (e.channelSegments.getBounds(), Rect (772, 25, 230, 26));
    EXPECT_EQ (e.focusBox.getBounds(), Rect (579, 25, 86, 26));
}

TEST_F (EditorFixture, StandaloneSystemButtonShowsCaptureState)
{
    auto& e = open();
    EXPECT_EQ (e.systemButton.getParentComponent(), &e);
    // At open the toggle mirrors the processor's capture flag.
    EXPECT_EQ (e.systemButton.getToggleState(), processor->systemAudioActive.load());
}

namespace
{
struct DragCase
{
    const char* name;
    // The editor's drag handler under test, called with a pixel delta.
    void (OrvantAudioProcessorEditor::*drag) (int);
    int delta;
    // Reads the dragged value back from the editor.
    std::function<float (OrvantAudioProcessorEditor&)> value;
    // Reads the same value as stored on the processor. Both must equal expected.
    std::function<float (OrvantAudioProcessor&)> stored;
    float expected;
};

// The meter sits at the right, so a negative delta widens it: -20 takes 264 to 284, and the large
// deltas stop at 480 and 150. Row drags are fractions of the 588 px body: +30 gives 0.56 + 30/588.
const DragCase dragCases[] = {
    { "MeterFarLeft", &OrvantAudioProcessorEditor::meterSplitterDragged, -5000,
      [] (auto& e) { return (float) e.meter.getWidth(); }, [] (auto& p) { return (float) p.uiMeterW.load(); }, 480.0f },
    { "MeterFarRight", &OrvantAudioProcessorEditor::meterSplitterDragged, 5000,
      [] (auto& e) { return (float) e.meter.getWidth(); }, [] (auto& p) { return (float) p.uiMeterW.load(); }, 150.0f },
    { "MeterBy20", &OrvantAudioProcessorEditor::meterSplitterDragged, -20,
      [] (auto& e) { return (float) e.meter.getWidth(); }, [] (auto& p) { return (float) p.uiMeterW.load(); }, 284.0f },
    { "RowUp", &OrvantAudioProcessorEditor::rowSplitterDragged, -5000,
      [] (auto& e) { return e.fracSpec; }, [] (auto& p) { return p.uiFracSpec.load(); }, 0.25f },
    { "RowDown", &OrvantAudioProcessorEditor::rowSplitterDragged, 5000,
      [] (auto& e) { return e.fracSpec; }, [] (auto& p) { return p.uiFracSpec.load(); }, 0.8f },
    { "RowBy30", &OrvantAudioProcessorEditor::rowSplitterDragged, 30,
      [] (auto& e) { return e.fracSpec; }, [] (auto& p) { return p.uiFracSpec.load(); }, 0.56f + 30.0f / 588.0f },
    { "ScopeLeft", &OrvantAudioProcessorEditor::scopeSplitterDragged, -5000,
      [] (auto& e) { return e.fracScope; }, [] (auto& p) { return p.uiFracScope.load(); }, 0.2f },
    { "ScopeRight", &OrvantAudioProcessorEditor::scopeSplitterDragged, 5000,
      [] (auto& e) { return e.fracScope; }, [] (auto& p) { return p.uiFracScope.load(); }, 0.8f },
    { "SpectrogramLeft", &OrvantAudioProcessorEditor::spectrogramSplitterDragged, -5000,
      [] (auto& e) { return e.fracSg; }, [] (auto& p) { return p.uiFracSg.load(); }, 0.2f },
    { "SpectrogramRight", &OrvantAudioProcessorEditor::spectrogramSplitterDragged, 5000,
      [] (auto& e) { return e.fracSg; }, [] (auto& p) { return p.uiFracSg.load(); }, 0.8f },
};

class EditorSplitterTest : public EditorFixture, public ::testing::WithParamInterface<DragCase>
{
};
} // namespace

TEST_P (EditorSplitterTest, DragsStopAtTheirLimitsAndAreStored)
{
    const auto& c = GetParam();
    // Opened at the default size, where the 588 px body is the divisor behind the row
    // expectations.
    auto& e = open();
    (e.*c.drag) (c.delta);
    EXPECT_FLOAT_EQ (c.value (e), c.expected);
    EXPECT_FLOAT_EQ (c.stored (*processor), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Limits, EditorSplitterTest, ::testing::ValuesIn (dragCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFixture, RowDragMovesTheRowSplitter)
{
    auto& e = open();
    e.rowSplitterDragged (-100); // 0.56 - 100/588 of 588 px
    // 66 is the body's top. 588 x (0.56 - 0.170) is about 229.3, which rounds to 229, giving y
    // 295.
    EXPECT_EQ (e.rowSplitter.getY(), 66 + juce::roundToInt (588.0f * (0.56f - 100.0f / 588.0f)));
}

TEST_F (EditorFixture, MiniThenFullRestoresTheFullSize)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { p.uiW = 1500; p.uiH = 900; });
    ASSERT_EQ (e.getWidth(), 1500);
    ASSERT_EQ (e.getHeight(), 900);

    // The mode flag and the stored flag change at once, but the window size follows only once
    // pending messages are delivered.
    e.compactButtonClicked();
    EXPECT_TRUE (e.compact);
    EXPECT_EQ (processor->uiCompact.load(), 1);
    deliverPendingMessages();
    EXPECT_EQ (e.getHeight(), 160);
    EXPECT_EQ (e.compactButton.getButtonText(), "FULL");

    e.compactButtonClicked();
    EXPECT_FALSE (e.compact);
    deliverPendingMessages();
    EXPECT_EQ (e.getWidth(), 1500);
    EXPECT_EQ (e.getHeight(), 900);
    EXPECT_EQ (processor->uiW.load(), 1500);
    EXPECT_EQ (processor->uiH.load(), 900);
    EXPECT_EQ (processor->uiCompact.load(), 0);
    // Back at 1500 wide the analyser column is 1500 - 10 - 6 - 264 - 10 = 1210 px.
    EXPECT_EQ (e.spectrum.getBounds(), Rect (10, 66, 1210, 464));
}

TEST_F (EditorFixture, MiniAndFullBeforeTheWindowFollowsKeepTheFullSize)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { p.uiW = 1500; p.uiH = 900; });
    e.setCompactMode (true);
    e.setCompactMode (false); // both switches queued, the strip never applied
    deliverPendingMessages();
    // With the queued switches cancelling out, the editor keeps the full size, and the stored size
    // is untouched.
    EXPECT_EQ (e.getBounds(), Rect (0, 0, 1500, 900));
    EXPECT_EQ (processor->uiW.load(), 1500);
}

TEST_F (EditorFixture, StoredCompactFlagOpensTheStripAfterAFullSizing)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { p.uiCompact = 1; p.uiW = 1400; });
    // A stored strip flag sets the editor's and both cards' compact state and the button's tooltip
    // in the constructor itself.
    EXPECT_TRUE (e.compact);
    EXPECT_TRUE (e.spectrum.compact);
    EXPECT_TRUE (e.spectrogramView.compact);
    EXPECT_EQ (e.compactButton.getTooltip(), "Back to the full-size window.");
    deliverPendingMessages();
    // The strip's 160 px height comes only after pending messages.
    EXPECT_EQ (e.getHeight(), 160);
    EXPECT_EQ (processor->uiW.load(), 1400) << "the strip's size is never recorded";
}

// Some hosts (Ardour) shrink their window only to the last size the view asked for while not
// resizable: the strip asks for its minimum that way before it asks for its own size.
TEST_F (EditorFixture, StripInAHostAsksForItsMinimumAsAFixedSizeFirst)
{
    // Records each resize together with whether the editor was resizable at the time. The
    // static_cast holds because the listener is attached only to the editor.
    struct Recorder final : juce::ComponentListener
    {
        void componentMovedOrResized (juce::Component& c, bool, bool) override
        {
            const auto& e = static_cast<OrvantAudioProcessorEditor&> (c);
            sizes.add (e.getBounds().toString() + (e.isResizable() ? " resizable" : " fixed"));
        }
        juce::StringArray sizes;
    } recorder;

    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { p.uiW = 1500; p.uiH = 900; });
    e.addComponentListener (&recorder);
    e.compactButtonClicked();
    deliverPendingMessages();
    e.removeComponentListener (&recorder);
    // First 400 x 120 while fixed, the strip's smallest size, which is also the smallest in
    // CompactStripViewsTest. Then the full window's 1500 width at 160 high, resizable again.
    EXPECT_EQ (recorder.sizes.joinIntoString (", "), "0 0 400 120 fixed, 0 0 1500 160 resizable");
}

TEST_F (EditorFixture, StripLaidOutOutsideItsLimitsByAHostAsksOnceMore)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { p.uiW = 1500; p.uiH = 900; });
    e.compactButtonClicked();
    deliverPendingMessages();
    ASSERT_EQ (e.getBounds(), Rect (0, 0, 1500, 160));

    e.setSize (1500, 660); // the host's window kept its former minimum
    deliverPendingMessages();
    // The first size outside the strip's limits is answered by asking for 160 again.
    EXPECT_EQ (e.getBounds(), Rect (0, 0, 1500, 160));

    e.setSize (1500, 660); // a host that insists keeps its size
    deliverPendingMessages();
    // A second identical size is accepted as it is: the editor asks again only once.
    EXPECT_EQ (e.getBounds(), Rect (0, 0, 1500, 660));
}

TEST_F (EditorFixture, WindowSwitchAfterTheEditorIsGoneDoesNothing)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    e.setCompactMode (true);
    editor.reset();
    deliverPendingMessages(); // the posted switch finds no editor
    SUCCEED();
}

TEST_F (EditorFixture, StripDragInAHostDoesNothing)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { p.uiCompact = 1; });
    juce::Component host;
    // Placed inside a plain parent component, as a host would hold it.
    host.addAndMakeVisible (e);
    // A press at (8, 50), which lies in the strip's grip (x 4 to 14) at the 1920 x 160 size.
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 8.0f, 50.0f }, {},
                                         {}, {}, {}, {}, {}, &e, &e, juce::Time(), { 8.0f, 50.0f },
                                         juce::Time(), 1, false);
    e.mouseDown (event);
    // Inside a host component the press starts no window drag.
    EXPECT_FALSE (e.dragging);
    host.removeChildComponent (&e);
}

// The standalone program's window: a document window with the framework's own title bar and border
// around the editor, on a display (CTest runs these under xvfb-run, 1920 x 1080).
class StandaloneWindowOnScreen : public EditorFixture
{
protected:
    void SetUp() override { SKIP_WITHOUT_DISPLAY(); }

    void TearDown() override
    {
        // The window only borrows the editor, so it lets go of it before it is destroyed and the
        // fixture's own teardown runs.
        if (window != nullptr)
            window->clearContentComponent();
        window.reset();
        EditorFixture::TearDown();
    }

    OrvantAudioProcessorEditor& openInWindowAt (juce::Point<int> position)
    {
        // 1500 x 900 is stored, so the full size to return to is known.
        auto& e = open (juce::AudioProcessor::wrapperType_Standalone, [] (auto& p) { p.uiW = 1500; p.uiH = 900; });
        window = std::make_unique<juce::DocumentWindow> ("Orvanta Suite", juce::Colours::black,
                                                         juce::DocumentWindow::minimiseButton
                                                             | juce::DocumentWindow::closeButton);
        // The editor is shown but not owned, and the window resizes to fit it.
        window->setContentNonOwned (&e, true);
        window->setResizable (true, false);
        window->setTopLeftPosition (position);
        window->setVisible (true);
        // Gives the window manager 60 ms to map and place the window.
        pumpMessages (60);
        return e;
    }

    void switchTo (bool compactOn)
    {
        // Switches, then pumps 100 ms of messages so the queued switch and the window manager's
        // answers arrive.
        editor->setCompactMode (compactOn);
        pumpMessages (100);
    }

    juce::Rectangle<int> userArea() const
    {
        // The usable area of the display the window is on.
        return juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds())->userArea;
    }

    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F (StandaloneWindowOnScreen, FullPutsTheWindowBackWhereItWas)
{
    auto& e = openInWindowAt ({ 359, 181 });
    ASSERT_EQ (window->getPosition(), juce::Point<int> (359, 181));

    switchTo (true);
    // The strip moves the window to the usable area's top-left corner.
    EXPECT_EQ (window->getPosition(), userArea().getPosition()) << "the strip takes the top of the screen";
    EXPECT_EQ (e.getHeight(), 160);

    switchTo (false);
    // Back to full, the window returns to the position it had before the strip.
    EXPECT_EQ (window->getPosition(), juce::Point<int> (359, 181));
    EXPECT_EQ (e.getBounds().getWidth(), 1500);
    EXPECT_EQ (e.getBounds().getHeight(), 900);
}

// A window manager's answer to one of a switch's resizes can arrive after the next was asked for and
// put the window back to that earlier size; once the answers are in, the window goes where the switch
// put it.
TEST_F (StandaloneWindowOnScreen, AWindowSizedBackByALateAnswerIsPutRightOnceSettled)
{
    auto& e = openInWindowAt ({ 359, 181 });
    switchTo (true);
    // The editor's width and height as a point.
    const auto strip = e.getBounds().getBottomRight() - e.getPosition();
    ASSERT_EQ (strip.y, 160);
    e.setSize (1500, 400); // what a late answer to the squeeze into the strip's limits left
    window->setTopLeftPosition (359, 181);
    // Once the settle period has passed, the editor restores the strip's size and the window's
    // place at the top of the screen.
    pumpMessages (OrvantAudioProcessorEditor::windowSettleMs + 200);
    EXPECT_EQ (e.getWidth(), strip.x);
    EXPECT_EQ (e.getHeight(), 160);
    EXPECT_EQ (window->getPosition(), userArea().getPosition());

    switchTo (false);
    // A late 620 px height after the switch back is corrected to the stored 900.
    e.setSize (1500, 620);
    pumpMessages (OrvantAudioProcessorEditor::windowSettleMs + 200);
    EXPECT_EQ (e.getWidth(), 1500);
    EXPECT_EQ (e.getHeight(), 900);
    EXPECT_EQ (window->getPosition(), juce::Point<int> (359, 181));

    // A size the user gives the window afterwards stays.
    e.setSize (1600, 1000);
    pumpMessages (OrvantAudioProcessorEditor::windowSettleMs + 200);
    // Outside a switch, a resize is not undone.
    EXPECT_EQ (e.getWidth(), 1600);
}

TEST_F (StandaloneWindowOnScreen, StripSpansTheDisplaysUserAreaAndNoMore)
{
    auto& e = openInWindowAt ({ 359, 181 });
    switchTo (true);
    const auto user = userArea();
    // The whole window, frame included, lies inside the usable area and spans its width.
    EXPECT_TRUE (user.contains (window->getBounds())) << window->getBounds().toString() << " on " << user.toString();
    EXPECT_EQ (window->getWidth(), user.getWidth());
    EXPECT_EQ (e.getHeight(), 160);
}
