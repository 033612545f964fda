#include "editor/settings/SettingsTabs.h"

namespace
{
constexpr int tabRadioGroup = 7001;
constexpr int tabBarHeight = 38; // the page starts here
constexpr int minimumWidth = 320;
} // namespace

SettingsTabs::SettingsTabs (const juce::StringArray& names, std::vector<PageFactory> pageFactories)
    : factories (std::move (pageFactories))
{
    const int n = names.size();
    for (int i = 0; i < n; ++i)
    {
        auto* b = tabs.add (new juce::TextButton (names[i]));
        b->setClickingTogglesState (true);
        b->setRadioGroupId (tabRadioGroup);
        b->setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                              | (i < n - 1 ? juce::Button::ConnectedOnRight : 0));
        // A radio click also sends a click to the tab it switches off, while the framework walks our
        // children; only the tab that ends up on may rebuild the page.
        b->onClick = [this, i]
        {
            if (tabs[i]->getToggleState())
                selectTab (i);
        };
        addAndMakeVisible (b);
    }
    selectTab (0);
}

SettingsTabs::~SettingsTabs() = default;

void SettingsTabs::selectTab (int index)
{
    if (factories.empty())
        return; // torn down, or built without pages

    current = juce::jlimit (0, (int) factories.size() - 1, index);
    for (int i = 0; i < tabs.size(); ++i)
        tabs[i]->setToggleState (i == current, juce::dontSendNotification);

    auto& factory = factories[(size_t) current];
    jassert (factory != nullptr); // every tab needs a page
    if (factory == nullptr)
        return;

    // The old page goes only once the new one exists.
    auto next = factory();
    if (next == nullptr)
        return;
    page.swap (next);
    next.reset();

    addAndMakeVisible (*page);
    fitToPage();
}

void SettingsTabs::fitToPage()
{
    const int w = page != nullptr ? page->getWidth() : 0, h = page != nullptr ? page->getHeight() : 0;
    setSize (juce::jmax (minimumWidth, reservedPageSize.x, w), juce::jmax (reservedPageSize.y, h) + tabBarHeight);
    resized();
}

void SettingsTabs::reserveRoomForEveryPage()
{
    for (auto& factory : factories)
        if (factory != nullptr)
            if (const auto measured = factory())
                reservedPageSize = { juce::jmax (reservedPageSize.x, measured->getWidth()),
                                     juce::jmax (reservedPageSize.y, measured->getHeight()) };
    if (page != nullptr)
        fitToPage();
}

void SettingsTabs::tearDown()
{
    // The page's destructor drops its attachments before its controls.
    page.reset();
    factories.clear();
    for (auto* b : tabs)
        b->onClick = nullptr;
}

void SettingsTabs::resized()
{
    const int tabHeight = getHeight() >= tabBarHeight ? 28 : juce::jmax (getHeight() - 10, 0);
    const int n = tabs.size();
    int remaining = juce::jmax (getWidth() - 16, 0);
    const int each = remaining / juce::jmax (n, 1);
    int x = 8;
    for (int i = 0; i < n; ++i)
    {
        const int w = juce::jmin (i == n - 1 ? remaining : each, remaining);
        tabs[i]->setBounds (x, 5, w, tabHeight);
        x += w;
        remaining -= w;
    }

    if (page != nullptr)
        page->setTopLeftPosition (juce::jmax ((getWidth() - page->getWidth()) / 2, 0), tabBarHeight);
}
