/*
 * Tests the settings page's layout, painting, theme use and parameter binding on pages from
 * buildEveryKindPage over the fixture's processor. Layout tests compare each row's label and
 * control bounds with a fixed two-column grid. Paint tests render with paintOverBlack and probe
 * single pixels. Binding tests run the table in everyKindRows through settingscheck::expectRows.
 * Colours written to CurrentTheme here are undone by the fixture's destructor.
 */
#include "SettingsTestSupport.h"
#include "editor/OrvantLookAndFeel.h"

namespace
{
using Rect = juce::Rectangle<int>;

TEST_F (SettingsFixture, EmptyPanelIsMarginsOnlyAndPaintsOnlyTheGradient)
{
    SettingsPanel panel (processor.apvts);
    EXPECT_EQ (panel.getWidth(), 0) << "no size before finishLayout";
    panel.setTopLeftPosition (5, 7);
    panel.finishLayout();
    // 272 is a 12 px margin on each side of the 248 px content (a 130 px label column plus a 118
    // px control column), and 24 is the top and bottom margins with no rows between them.
    EXPECT_EQ (panel.getBounds(), Rect (5, 7, 272, 24)) << "position kept";

    // Over black, white at alpha 11 comes out near red 11 with equal red and blue. Row 23 lies
    // well past the 45 % where the gradient has faded, so it must be about black.
    const auto image = paintOverBlack (panel);
    // White at alpha 11 at the top, fading out by 45 % of the height; nothing else.
    for (int x : { 1, 136, 270 })
    {
        const auto top = image.getPixelAt (x, 0);
        EXPECT_NEAR (top.getRed(), 11, 2);
        EXPECT_EQ (top.getRed(), top.getBlue());
        const auto bottom = image.getPixelAt (x, 23);
        EXPECT_LE (bottom.getRed(), 1);
    }
}

// Expected bounds of one row's label and control; the section has no control, so its control
// rectangle stays empty and is not compared.
struct CellCase
{
    int row;
    Rect label, control;
};

TEST_F (SettingsFixture, RowsFillTheTwoColumnGrid)
{
    auto page = buildEveryKindPage (processor.apvts);
    EXPECT_EQ (page->getWidth(), 272);
    EXPECT_EQ (page->getHeight(), 24 + 30 + 4 * 34);

    // y runs 12 (section, 30 high), 42, 76, 110, 144.
    const CellCase cases[] = {
        { 0, Rect (12, 20, 248, 16), {} },                       // section title at the row's bottom
        { 1, Rect (12, 42, 130, 28), Rect (142, 42, 118, 28) },  // choice
        { 2, Rect (12, 76, 130, 28), Rect (142, 76, 118, 28) },  // slider
        { 3, Rect (12, 110, 130, 28), Rect (144, 114, 44, 20) }, // toggle: a small switch
        { 4, Rect (12, 144, 130, 28), Rect (142, 144, 118, 28) } // button
    };
    const auto& rows = page->getRows();
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("row " + juce::String (c.row));
        EXPECT_EQ (rows[c.row]->label->getBounds(), c.label);
        EXPECT_TRUE (rows[c.row]->label->isVisible());
        // The section row's control is null, so only its label is checked.
        if (rows[c.row]->control != nullptr)
        {
            EXPECT_EQ (rows[c.row]->control->getBounds(), c.control);
        }
    }
}

// The theme is changed to red after the build, so matching the earlier colours shows the labels
// took their colours when built, not when painted.
TEST_F (SettingsFixture, LabelsTakeTheThemeWhenBuilt)
{
    CurrentTheme::text = juce::Colour (0xff102030);
    CurrentTheme::dim = juce::Colour (0xff405060);
    auto page = buildEveryKindPage (processor.apvts);
    CurrentTheme::text = juce::Colours::red;
    CurrentTheme::dim = juce::Colours::red;

    const auto& rows = page->getRows();
    const auto& section = *rows[0]->label;
    EXPECT_EQ (section.findColour (juce::Label::textColourId), juce::Colour (0xff405060));
    EXPECT_TRUE (section.getFont().isBold());
    EXPECT_FLOAT_EQ (section.getFont().getHeight(), 10.5f);

    const auto& plainLabel = *rows[1]->label;
    EXPECT_EQ (plainLabel.findColour (juce::Label::textColourId), juce::Colour (0xff102030));
    EXPECT_FALSE (plainLabel.getFont().isBold());
    EXPECT_FLOAT_EQ (plainLabel.getFont().getHeight(), 12.5f);
    EXPECT_TRUE (plainLabel.getName().isEmpty());
}

// The rule under a section title sits at y + 25 for a 30-high section row, in the line colour.
struct RuleCase
{
    // Also used as the instantiated test's name.
    const char* name;
    // Width the page is resized to before painting.
    int width;
    // Whether the rule is expected at the probed columns.
    bool drawn;
};

class SectionRule : public SettingsFixture, public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P (SectionRule, SitsOnePixelBelowTheTitle)
{
    CurrentTheme::line = juce::Colour (0xffff0000);
    auto page = buildEveryKindPage (processor.apvts);
    page->setSize (GetParam().width, page->getHeight());
    for (auto* r : page->getRows()) // only the rule, not the title text, in the probed columns
        r->label->setVisible (false);

    const auto image = paintOverBlack (*page);
    // The section row starts at the 12 px top margin, so the rule is expected at y 37.
    const int ruleY = 12 + 25;
    // Probes the first content column, the middle and the last content column. With width 25 all
    // three are x 12, the only pixel between the margins.
    for (int x : { 12, GetParam().width / 2, GetParam().width - 13 })
    {
        if (x < 0 || x >= image.getWidth())
            continue;
        SCOPED_TRACE ("x " + juce::String (x));
        const auto rule = image.getPixelAt (x, ruleY);
        if (GetParam().drawn)
        {
            // Pure red at alpha 140 over black gives red near 140, and the gradient still adds a
            // few levels this near the top. Green stays near zero because the line has no green.
            EXPECT_NEAR (rule.getRed(), 140 + 4, 6) << "line at alpha 140 over the faint gradient";
            EXPECT_LE (rule.getGreen(), 12);
        }
        else
        {
            EXPECT_LE (rule.getRed(), 12);
        }
        // The pixels just above and below must be dark, so the rule is one pixel thick.
        EXPECT_LE (image.getPixelAt (x, ruleY - 1).getRed(), 12);
        EXPECT_LE (image.getPixelAt (x, ruleY + 1).getRed(), 12);
    }
    EXPECT_LE (image.getPixelAt (11, ruleY).getRed(), 12) << "12 px margin on the left";
    // At width 24, width - 12 is x 12, already probed above, and the Width24 case expects nothing
    // drawn there.
    if (GetParam().width > 24)
    {
        EXPECT_LE (image.getPixelAt (GetParam().width - 12, ruleY).getRed(), 12) << "and on the right";
    }
}

INSTANTIATE_TEST_SUITE_P (Widths, SectionRule,
                          ::testing::Values (RuleCase { "Page", 272, true }, RuleCase { "Narrow", 40, true },
                                             RuleCase { "Width25", 25, true }, RuleCase { "Width24", 24, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

// The button callback counts clicks. It must have run exactly once, during the click on row 4 and
// before afterButtonClick, and never again after it.
TEST_F (SettingsFixture, EveryRowMovesItsParameterAndFollowsIt)
{
    int clicks = 0;
    auto page = buildEveryKindPage (processor.apvts, [&] { ++clicks; });
    settingscheck::expectRows (*page, processor.apvts, everyKindRows(),
                               [&] (int row)
                               {
                                   EXPECT_EQ (row, 4);
                                   EXPECT_EQ (clicks, 1);
                               });
    EXPECT_EQ (clicks, 1);
}

TEST_F (SettingsFixture, ControlsShowTheParameterValuesAtBuild)
{
    // Index 2 of the fftSize choice is the item "2048". These values are set before the build, so
    // the controls must pick them up while being attached.
    setPlain (processor, "fftSize", 2.0f);
    setPlain (processor, "specRange", 60.0f);
    setPlain (processor, "specFreqColor", 0.0f);
    auto page = buildEveryKindPage (processor.apvts);
    const auto& rows = page->getRows();
    EXPECT_EQ (dynamic_cast<juce::ComboBox&> (*rows[1]->control).getText(), "2048");
    EXPECT_DOUBLE_EQ (dynamic_cast<juce::Slider&> (*rows[2]->control).getValue(), 60.0);
    EXPECT_FALSE (dynamic_cast<juce::Button&> (*rows[3]->control).getToggleState());
}

// The framework's bar slider keeps a text box over the whole bar. Under the editor's look-and-feel
// (installed as the default, which is how it reaches a call-out) the value is drawn once, by the bar,
// and the box still takes a typed value.
TEST_F (SettingsFixture, SliderRowShowsItsValueOnceAndStillTakesATypedValue)
{
    // The look-and-feel is installed as the default. The page lives in the inner scope, so it is
    // destroyed before the default is reset and before lookAndFeel itself goes away.
    OrvantLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        auto page = buildEveryKindPage (processor.apvts);
        auto& slider = dynamic_cast<juce::Slider&> (*page->getRows()[2]->control);
        juce::Label* box = nullptr;
        // Takes the slider's Label child as its text box (the last one if there were several).
        for (auto* c : slider.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (c))
                box = l;
        ASSERT_NE (box, nullptr);
        // The box covers the whole bar, but its text and outline are transparent, so only the bar
        // draws the value.
        EXPECT_EQ (box->getBounds(), slider.getLocalBounds());
        EXPECT_TRUE (box->findColour (juce::Label::textColourId).isTransparent());
        EXPECT_TRUE (box->findColour (juce::Label::outlineColourId).isTransparent());
        EXPECT_TRUE (box->isEditable());

        box->showEditor();
        auto* editor = box->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_FALSE (editor->findColour (juce::TextEditor::textColourId).isTransparent()) << "typing is visible";
        editor->setText ("72", juce::dontSendNotification);
        // hideEditor (false) keeps the typed text rather than discarding it, so 72 goes through
        // the slider to specRange.
        box->hideEditor (false);
        EXPECT_NEAR (plainValue (processor, "specRange"), 72.0f, 1.0e-3f) << "typed value reaches the parameter";
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
