#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editor/settings/SettingsPanel.h"

// A row of tab buttons above one settings page. Each selection builds its page anew from the tab's
// factory, so a page always shows the state of the moment it was built. Sizes itself to the page.
class SettingsTabs : public juce::Component
{
public:
    using PageFactory = std::function<std::unique_ptr<SettingsPanel>()>;

    SettingsTabs (const juce::StringArray& names, std::vector<PageFactory> pageFactories);
    ~SettingsTabs() override;

    // Clamps index to the tabs, shows that tab's page freshly built and resizes to it (or to the room
    // reserved for every page, when that is larger).
    void selectTab (int index);

    // Builds every page once to measure it and from then on keeps the size that holds the largest:
    // a call-out around these tabs is placed once and stays put, its tab row where the user clicks.
    void reserveRoomForEveryPage();
    int getCurrentTab() const noexcept { return current; }
    SettingsPanel* getPage() const noexcept { return page.get(); }
    juce::TextButton* getTabButton (int index) const noexcept { return tabs[index]; }
    int getNumTabs() const noexcept { return tabs.size(); }

    // Destroys the shown page now (its attachments first), drops the factories and disarms the tab
    // buttons. The call-out that holds these tabs is dismissed asynchronously, so whoever owns the
    // parameters the page binds to calls this before they can go.
    void tearDown();

    void resized() override;

private:
    void fitToPage();

    juce::OwnedArray<juce::TextButton> tabs;
    std::vector<PageFactory> factories;
    std::unique_ptr<SettingsPanel> page;
    int current = 0;
    juce::Point<int> reservedPageSize;
};
