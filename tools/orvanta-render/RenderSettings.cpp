#include "CallOutBackdrop.h"
#include "editor/settings/SettingsTabs.h"

namespace
{
// Every row kind once (two switches, one on and one off by default), on a tab bar of five.
std::unique_ptr<SettingsPanel> samplePage (juce::AudioProcessorValueTreeState& state)
{
    auto page = std::make_unique<SettingsPanel> (state);
    page->addSection ("Spectrum")
        .addChoice ("FFT Size", "fftSize", { "512", "1024", "2048", "4096", "8192", "16384", "32768" })
        .addSlider ("Range dB", "specRange")
        .addToggle ("Freq color", "specFreqColor")
        .addToggle ("Spectrogram", "spectrogram")
        .addButton ("Capture ref", "Capture", [] {})
        .finishLayout();
    return page;
}

std::unique_ptr<SettingsTabs> sampleTabs (OrvantAudioProcessor& p)
{
    std::vector<SettingsTabs::PageFactory> factories (5, [&p] { return samplePage (p.apvts); });
    return std::make_unique<SettingsTabs> (juce::StringArray { "SPEC", "SCOPE", "GONIO", "LEVELS", "MAIN" },
                                           std::move (factories));
}
} // namespace

// --view settings: a sample settings page in its tabs, as the settings call-out shows it.
static ViewRegistration settingsRegistration ("settings", 320 + 24, 24 + 30 + 5 * 34 + 38 + 24,
                                              [] (OrvantAudioProcessor& p)
                                              {
                                                  return std::make_unique<CallOutBackdrop<SettingsTabs>> (
                                                      [&p] { return sampleTabs (p); });
                                              });
