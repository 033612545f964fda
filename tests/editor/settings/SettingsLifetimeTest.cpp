// Page lifetimes around the parameter tree; meant to run under AddressSanitizer as well.
#include "SettingsTestSupport.h"

namespace
{
std::vector<SettingsTabs::PageFactory> everyKindFactories (juce::AudioProcessorValueTreeState& state, int n)
{
    return std::vector<SettingsTabs::PageFactory> ((size_t) n, [&state] { return buildEveryKindPage (state); });
}

const juce::StringArray threeNames { "SPEC", "SCOPE", "MAIN" };

TEST_F (SettingsFixture, PagesBuiltAndDestroyedManyTimesWhileParametersMove)
{
    auto tabs = std::make_unique<SettingsTabs> (threeNames, everyKindFactories (processor.apvts, 3));
    for (int i = 0; i < 300; ++i)
    {
        settingscheck::click (*tabs->getTabButton (i % 3));
        setPlain (processor, "fftSize", (float) (i % 7));
        setPlain (processor, "specRange", 48.0f + (float) (i % 14) * 6.0f);
        setPlain (processor, "specFreqColor", (float) (i % 2));
        auto& rows = tabs->getPage()->getRows();
        ASSERT_EQ (dynamic_cast<juce::ComboBox&> (*rows[1]->control).getSelectedItemIndex(), i % 7);
        if (i % 50 == 0)
            (void) paintOverBlack (*tabs);
    }
    tabs.reset();
    setPlain (processor, "fftSize", 3.0f); // no attachment left listening
}

// The settings call-out is dismissed asynchronously, so the tabs can outlive the processor whose
// parameters the page binds to. tearDown makes that safe.
TEST (SettingsLifetime, TearDownThenDestroyingTheProcessorLeavesTheTabsSafe)
{
    ScopedCaptureFactory idleCapture;
    auto processor = std::make_unique<OrvantAudioProcessor>();
    auto tabs = std::make_unique<SettingsTabs> (threeNames, everyKindFactories (processor->apvts, 3));
    tabs->selectTab (1);

    tabs->tearDown();
    processor.reset();

    // What the call-out may still do before it deletes its content.
    settingscheck::click (*tabs->getTabButton (2));
    tabs->selectTab (0);
    tabs->setSize (320, 200);
    (void) paintOverBlack (*tabs);
    tabs->tearDown();
    tabs.reset();
    CurrentTheme::reset();
}
} // namespace
