// The settings call-out as a window: it stays where it opened from tab to tab, and it follows a theme
// change while it is open.
#include "PagesTestSupport.h"

#include "editor/settings/SettingsTabs.h"
#include "views/style/CurrentTheme.h"

namespace
{
juce::Label* textLabelOf (juce::ComboBox& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

juce::Label* rowLabel (SettingsPanel& page, const juce::String& text)
{
    for (auto* row : page.getRows())
        if (row->label != nullptr && row->label->getText() == text)
            return row->label.get();
    return nullptr;
}

class SettingsCallOutTheme : public EditorTest
{
protected:
    void tickFrames (int n)
    {
        for (int i = 0; i < n; ++i, now += 10.0)
            editor->frameTick();
    }

    double now = 1.0e12; // past any real tick
};

TEST_F (SettingsCallOutTheme, OpenCallOutTakesUpEveryThemeStep)
{
    openEditor();
    editor->tickClock = [this] { return now; };
    tickFrames (12); // the opening fade, from the theme to itself

    // The call-out as showSettings makes it, inside the editor instead of on the desktop.
    auto tabs = editor->createSettingsTabs();
    tabs->selectTab (4);
    auto* shown = tabs.get();
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (tabs), editor->gearButton.getBounds(), editor.get());
    box.setLookAndFeel (&editor->lookAndFeel);
    editor->settingsCallOut = &box;
    editor->settingsTabs = shown;

    auto* page = shown->getPage();
    ASSERT_NE (page, nullptr);
    auto* themeBox = findChoiceRow (*page, "Theme");
    ASSERT_NE (themeBox, nullptr);
    auto* themeLabel = rowLabel (*page, "Theme");
    ASSERT_NE (themeLabel, nullptr);
    const auto before = CurrentTheme::text;

    setPlain (*processor, "theme", 5.0f); // "Light": dark text where the default theme has light
    tickFrames (4);                        // in mid-fade
    EXPECT_EQ (themeLabel->findColour (juce::Label::textColourId), CurrentTheme::text) << "each step, not only the last";
    tickFrames (8);
    ASSERT_EQ (editor->fadeProgress, 1.0f);
    ASSERT_NE (CurrentTheme::text, before);

    EXPECT_EQ (themeLabel->findColour (juce::Label::textColourId), CurrentTheme::text);
    auto* themeText = textLabelOf (*themeBox); // the combo makes its text label anew on each change
    ASSERT_NE (themeText, nullptr);
    EXPECT_EQ (themeText->findColour (juce::Label::textColourId), CurrentTheme::text) << "the choice's own text";
    EXPECT_EQ (shown->getTabButton (4)->findColour (juce::TextButton::buttonOnColourId), CurrentTheme::accent);

    // What a call-out opened now would show: the same colours.
    auto fresh = editor->createMainPage();
    EXPECT_EQ (rowLabel (*fresh, "Theme")->findColour (juce::Label::textColourId),
               themeLabel->findColour (juce::Label::textColourId));
}

TEST_F (SettingsCallOutTheme, SectionHeadsKeepTheirDimColour)
{
    openEditor();
    editor->tickClock = [this] { return now; };
    editor->setCompactMode (true); // the MAIN page gets its "Header controls" section
    tickFrames (12);

    auto tabs = editor->createSettingsTabs();
    tabs->selectTab (4);
    auto* shown = tabs.get();
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (tabs), editor->gearButton.getBounds(), editor.get());
    editor->settingsCallOut = &box;
    editor->settingsTabs = shown;

    setPlain (*processor, "theme", 1.0f); // "Neon"
    tickFrames (12);
    auto* head = rowLabel (*shown->getPage(), "HEADER CONTROLS");
    ASSERT_NE (head, nullptr);
    EXPECT_EQ (head->findColour (juce::Label::textColourId), CurrentTheme::dim);
    EXPECT_EQ (rowLabel (*shown->getPage(), "Input gain")->findColour (juce::Label::textColourId), CurrentTheme::text);
}

// --- on the desktop -------------------------------------------------------------------------------

struct Placement
{
    const char* name;
    int editorY;
    bool compact;
};

const Placement placements[] = {
    { "AtTheTop", 0, false },      // room below the gear for the tallest page
    { "Lower", 200, false },
    { "LowOnTheScreen", 380, false }, // no room below: the box stands beside the gear
    { "Strip", 0, true },
};

class SettingsCallOutPlacementOnScreen : public EditorTest, public ::testing::WithParamInterface<Placement>
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        openEditor();
        if (GetParam().compact)
        {
            editor->setCompactMode (true);
            pumpMessages (30); // the window follows one message later
        }
        showOnDesktop (*editor, GetParam().editorY);
    }
};

TEST_P (SettingsCallOutPlacementOnScreen, TabClicksLeaveTheBoxAndItsTabRowWhereTheyOpened)
{
    editor->showSettings();
    pumpMessages (30);
    ASSERT_NE (editor->settingsCallOut, nullptr);
    ASSERT_NE (editor->settingsTabs, nullptr);
    auto& tabs = *editor->settingsTabs;

    const auto box = editor->settingsCallOut->getScreenBounds();
    std::vector<juce::Rectangle<int>> row;
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        row.push_back (tabs.getTabButton (i)->getScreenBounds());
    const auto gear = editor->localAreaToGlobal (editor->gearButton.getBounds());
    const auto display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (gear)->userArea;

    for (int tab : { 1, 2, 3, 4, 0, 3, 1, 4 })
    {
        SCOPED_TRACE (tab);
        settingscheck::click (*tabs.getTabButton (tab));
        pumpMessages (5);
        ASSERT_NE (editor->settingsCallOut, nullptr) << "still open";
        EXPECT_EQ (tabs.getCurrentTab(), tab);
        EXPECT_EQ (editor->settingsCallOut->getScreenBounds(), box);
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            EXPECT_EQ (tabs.getTabButton (i)->getScreenBounds(), row[(size_t) i]) << "tab " << i;
        EXPECT_TRUE (display.contains (editor->settingsCallOut->getScreenBounds()));
        EXPECT_TRUE (editor->settingsCallOut->getScreenBounds().contains (tabs.getPage()->getScreenBounds()))
            << "the page fits inside";
    }
}

INSTANTIATE_TEST_SUITE_P (EditorPositions, SettingsCallOutPlacementOnScreen, ::testing::ValuesIn (placements),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
