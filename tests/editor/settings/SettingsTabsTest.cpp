/*
 * Tests SettingsTabs: how the tab row is laid out for different tab counts and page widths, how a
 * requested index is clamped, how pages are rebuilt, reserved room, shrinking, and tearDown.
 * TabsFixture's factories build CountedPage pages. Each build records which tab was built and how
 * many pages were still alive, so a test can see whether the old page was gone before the new one
 * existed. Each tab's page has its own height, so the component's size shows which page is in
 * place.
 */
#include "SettingsTestSupport.h"

namespace
{
// Pages that count themselves, so a test can see when one is built and when one is gone.
struct CountedPage : SettingsPanel
{
    // Holds a reference to the fixture's counter, counting up on construction and down on
    // destruction. The tabs are locals of each test body, so their pages are gone before the
    // fixture and its counter.
    CountedPage (juce::AudioProcessorValueTreeState& s, int& liveCount) : SettingsPanel (s), live (liveCount) { ++live; }
    ~CountedPage() override { --live; }
    int& live;
};

struct TabsFixture : SettingsFixture
{
    // Tab i's page has i + 1 toggle rows, so every tab has its own height.
    std::vector<SettingsTabs::PageFactory> factories (int n)
    {
        std::vector<SettingsTabs::PageFactory> f;
        for (int i = 0; i < n; ++i)
            f.push_back ([this, i]
                         {
                             // Read before the new page is constructed, so a 1 here means the
                             // previous page still existed.
                             livePagesAtBuild.push_back (livePages);
                             builtTabs.push_back (i);
                             auto page = std::make_unique<CountedPage> (processor.apvts, livePages);
                             for (int r = 0; r <= i; ++r)
                                 page->addToggle ("Row " + juce::String (r), "specFreqColor");
                             page->finishLayout();
                             return page;
                         });
        return f;
    }

    static juce::StringArray names (int n)
    {
        // Names repeat past five; names (7) would end with "SPEC", "SCOPE".
        const juce::StringArray all { "SPEC", "SCOPE", "GONIO", "LEVELS", "MAIN" };
        juce::StringArray s;
        for (int i = 0; i < n; ++i)
            s.add (all[i % all.size()]);
        return s;
    }

    // The 24 px of margins plus one 34 px toggle row per row on the page; tab 0 gives 58.
    static int pageHeight (int tab) { return 24 + 34 * (tab + 1); }

    int livePages = 0;
    // Filled in build order by the factories' lambdas.
    std::vector<int> livePagesAtBuild, builtTabs;
};

TEST_F (TabsFixture, FiveTabsShareThreeHundredAndTwentyPixels)
{
    SettingsTabs tabs (names (5), factories (5));
    EXPECT_EQ (tabs.getCurrentTab(), 0);
    EXPECT_EQ (tabs.getWidth(), 320);
    EXPECT_EQ (tabs.getHeight(), pageHeight (0) + 38);

    // The 304 px between the 8 px margins split five ways is 60 each, with the remaining 4 px
    // going to the last tab (64).
    const int xs[] = { 8, 68, 128, 188, 248 };
    const int widths[] = { 60, 60, 60, 60, 64 };
    // Only edges that touch a neighbour are connected, so only the outer corners of the row are
    // round.
    const int edges[] = { juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft };
    ASSERT_EQ (tabs.getNumTabs(), 5);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE ("tab " + juce::String (i));
        auto* b = tabs.getTabButton (i);
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (xs[i], 5, widths[i], 28));
        EXPECT_EQ (b->getButtonText(), names (5)[i]);
        EXPECT_EQ (b->getConnectedEdgeFlags(), edges[i]);
        EXPECT_EQ (b->getRadioGroupId(), 7001);
        EXPECT_TRUE (b->getClickingTogglesState());
        EXPECT_EQ (b->getToggleState(), i == 0);
        EXPECT_TRUE (b->isVisible());
    }
    ASSERT_NE (tabs.getPage(), nullptr);
    // The 272 px page is centred in 320: (320 − 272) / 2 = 24, placed under the 38 px tab row.
    EXPECT_EQ (tabs.getPage()->getBounds(), juce::Rectangle<int> (24, 38, 272, pageHeight (0)));
    EXPECT_TRUE (tabs.getPage()->isVisible());
    EXPECT_EQ (tabs.getPage()->getParentComponent(), &tabs);
}

TEST_F (TabsFixture, SingleTabTakesTheWholeWidthWithRoundCorners)
{
    SettingsTabs tabs (names (1), factories (1));
    EXPECT_EQ (tabs.getTabButton (0)->getConnectedEdgeFlags(), 0);
    EXPECT_EQ (tabs.getTabButton (0)->getBounds(), juce::Rectangle<int> (8, 5, 304, 28));
}

struct ClampCase
{
    const char* name;
    int requested, expected;
};

class TabClamp : public TabsFixture, public ::testing::WithParamInterface<ClampCase>
{
};

TEST_P (TabClamp, IndexIsClampedToTheTabs)
{
    SettingsTabs tabs (names (5), factories (5));
    // Tab 2 is selected first, so every case, including 0 and 4, moves the selection away from it.
    tabs.selectTab (2);
    tabs.selectTab (GetParam().requested);
    EXPECT_EQ (tabs.getCurrentTab(), GetParam().expected);
    // The page built last is the clamped tab's page, for example 99 builds tab 4.
    EXPECT_EQ (builtTabs.back(), GetParam().expected);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (tabs.getTabButton (i)->getToggleState(), i == GetParam().expected) << "tab " << i;
    EXPECT_EQ (tabs.getHeight(), pageHeight (GetParam().expected) + 38) << "size follows the page";
}

INSTANTIATE_TEST_SUITE_P (Indices, TabClamp,
                          ::testing::Values (ClampCase { "MinusThree", -3, 0 }, ClampCase { "First", 0, 0 },
                                             ClampCase { "Last", 4, 4 }, ClampCase { "NinetyNine", 99, 4 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (TabsFixture, EveryClickBuildsThePageAnewBeforeDroppingTheOld)
{
    SettingsTabs tabs (names (5), factories (5));
    const auto* first = tabs.getPage();

    settingscheck::click (*tabs.getTabButton (3));
    EXPECT_EQ (tabs.getCurrentTab(), 3);
    EXPECT_EQ (tabs.getHeight(), pageHeight (3) + 38);
    const auto* second = tabs.getPage();
    EXPECT_NE (second, first);

    // Clicking the selected tab still builds a fresh page; builtTabs ends with 3 twice.
    settingscheck::click (*tabs.getTabButton (3)); // the tab already selected
    EXPECT_EQ (tabs.getCurrentTab(), 3);
    EXPECT_TRUE (tabs.getTabButton (3)->getToggleState()) << "a radio tab stays selected";
    EXPECT_NE (tabs.getPage(), second);

    EXPECT_EQ (builtTabs, (std::vector<int> { 0, 3, 3 }));
    // Each new page was constructed while the old one was alive, and only one page is left
    // afterwards.
    EXPECT_EQ (livePagesAtBuild, (std::vector<int> { 0, 1, 1 })) << "the old page still existed";
    EXPECT_EQ (livePages, 1);
    // Five tab buttons plus the current page.
    EXPECT_EQ (tabs.getNumChildComponents(), 5 + 1);
}

TEST_F (TabsFixture, RoomReservedForEveryPageKeepsTheSizeAndTabRowFromTabToTab)
{
    SettingsTabs tabs (names (5), factories (5));
    tabs.reserveRoomForEveryPage();
    // The first 0 is the constructor's page; then each of the five tabs is built once more to be
    // measured.
    EXPECT_EQ (builtTabs, (std::vector<int> { 0, 0, 1, 2, 3, 4 })) << "each page built once to measure it";
    EXPECT_EQ (livePages, 1) << "the measured pages are gone";
    EXPECT_EQ (tabs.getCurrentTab(), 0);

    const auto size = tabs.getBounds();
    // Tab 4 is the tallest: 24 + 5 × 34 + 38 = 232.
    EXPECT_EQ (size.getHeight(), pageHeight (4) + 38) << "the tallest page";
    EXPECT_EQ (size.getWidth(), 320);
    std::vector<juce::Rectangle<int>> row;
    for (int i = 0; i < 5; ++i)
        row.push_back (tabs.getTabButton (i)->getBounds());

    for (int tab : { 3, 1, 4, 0, 2 })
    {
        SCOPED_TRACE (tab);
        settingscheck::click (*tabs.getTabButton (tab));
        EXPECT_EQ (tabs.getCurrentTab(), tab);
        EXPECT_EQ (tabs.getBounds(), size);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (tabs.getTabButton (i)->getBounds(), row[(size_t) i]);
        EXPECT_EQ (tabs.getPage()->getY(), 38) << "every page starts under the tab row";
        EXPECT_EQ (tabs.getPage()->getHeight(), pageHeight (tab));
    }
}

TEST_F (TabsFixture, WidthFollowsAWidePageAndCentresANarrowOne)
{
    auto f = factories (2);
    // A page wider than the 320 px default; unlike the others it does not record its builds.
    f[1] = [this]
    {
        auto page = std::make_unique<CountedPage> (processor.apvts, livePages);
        page->finishLayout();
        page->setSize (400, 50);
        return page;
    };
    SettingsTabs tabs (names (2), std::move (f));
    tabs.selectTab (1);
    EXPECT_EQ (tabs.getBounds().getWidth(), 400);
    // 50 for the page plus the 38 px tab row.
    EXPECT_EQ (tabs.getHeight(), 88);
    EXPECT_EQ (tabs.getPage()->getPosition(), juce::Point<int> (0, 38));
    // (400 − 16) / 2 = 192 per tab, so the second tab starts at 8 + 192 = 200.
    EXPECT_EQ (tabs.getTabButton (1)->getBounds(), juce::Rectangle<int> (200, 5, 192, 28));

    tabs.setTopLeftPosition (30, 40);
    tabs.selectTab (0);
    EXPECT_EQ (tabs.getBounds(), juce::Rectangle<int> (30, 40, 320, pageHeight (0) + 38)) << "position kept";
}

TEST_F (TabsFixture, ShortTabsComponentShrinksTheTabRow)
{
    SettingsTabs tabs (names (3), factories (3));
    // Pairs of component height and expected tab height: the tab height is the component height
    // less 10, and never below 0.
    const int heights[][2] = { { 38, 28 }, { 30, 20 }, { 10, 0 }, { 4, 0 } };
    for (const auto& h : heights)
    {
        tabs.setSize (320, h[0]);
        EXPECT_EQ (tabs.getTabButton (0)->getHeight(), h[1]) << "component height " << h[0];
    }
    // 10 px is less than the two 8 px margins, so every tab gets zero width.
    tabs.setSize (10, 100);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (tabs.getTabButton (i)->getWidth(), 0) << "no width left";
}

TEST_F (TabsFixture, TearDownDropsThePageAndDisarmsTheTabs)
{
    SettingsTabs tabs (names (5), factories (5));
    tabs.selectTab (2);
    const auto size = tabs.getBounds();

    // tearDown destroys the page at once and removes the tab buttons' click handlers.
    tabs.tearDown();
    EXPECT_EQ (tabs.getPage(), nullptr);
    EXPECT_EQ (livePages, 0) << "destroyed now, not later";
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (tabs.getTabButton (i)->onClick == nullptr);

    const auto builds = builtTabs.size();
    // After tearDown, neither a click nor selectTab builds a page or resizes the component, and
    // painting with no page still works.
    settingscheck::click (*tabs.getTabButton (1));
    tabs.selectTab (4);
    tabs.tearDown(); // twice is fine
    EXPECT_EQ (builtTabs.size(), builds) << "nothing is built after tearDown";
    EXPECT_EQ (tabs.getPage(), nullptr);
    EXPECT_EQ (tabs.getBounds(), size);
    (void) paintOverBlack (tabs);
}
} // namespace
