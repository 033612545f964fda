#include "editor/settings/SettingsTabs.h"

SettingsTabs::SettingsTabs (const juce::StringArray& names, std::vector<PageFactory> pageFactories)
    : factories (std::move (pageFactories))
{
    for (int i = 0; i < names.size(); ++i)
    {
        auto* b = tabs.add (new juce::TextButton (names[i]));
        b->onClick = [this, i] { selectTab (i); };
        addAndMakeVisible (b);
    }
    selectTab (0);
}

SettingsTabs::~SettingsTabs() = default;

void SettingsTabs::selectTab (int index)
{
    if (factories.empty())
        return;
    current = juce::jlimit (0, (int) factories.size() - 1, index);
    auto next = factories[(size_t) current]();
    page = std::move (next);
    addAndMakeVisible (*page);
    setSize (juce::jmax (320, page->getWidth()), page->getHeight() + 38);
    resized();
}

void SettingsTabs::tearDown()
{
    page.reset();
    factories.clear();
    for (auto* b : tabs)
        b->onClick = nullptr;
}

void SettingsTabs::resized() {}
