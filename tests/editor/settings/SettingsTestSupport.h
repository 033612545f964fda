#pragma once

#include "SettingsBindingCheck.h"
#include "editor/settings/SettingsTabs.h"
#include "support/ProcessorFixture.h"
#include "views/style/CurrentTheme.h"

// A processor whose parameter tree the pages bind to, with capture kept idle.
struct SettingsFixture : ::testing::Test
{
    ~SettingsFixture() override { CurrentTheme::reset(); }

    ScopedCaptureFactory idleCapture;
    OrvantAudioProcessor processor;
};

// One row of every kind, in the order the table below lists them.
inline std::unique_ptr<SettingsPanel> buildEveryKindPage (juce::AudioProcessorValueTreeState& state,
                                                          std::function<void()> onButton = [] {})
{
    auto page = std::make_unique<SettingsPanel> (state);
    page->addSection ("Spectrum")
        .addChoice ("FFT Size", "fftSize", { "512", "1024", "2048", "4096", "8192", "16384", "32768" })
        .addSlider ("Range dB", "specRange")
        .addToggle ("Freq color", "specFreqColor")
        .addButton ("Capture ref", "Capture", std::move (onButton))
        .finishLayout();
    return page;
}

inline const std::vector<settingscheck::ExpectedRow>& everyKindRows()
{
    using settingscheck::Kind;
    static const std::vector<settingscheck::ExpectedRow> rows {
        { Kind::section, "Spectrum", "" },
        { Kind::choice, "FFT Size", "fftSize", { "512", "1024", "2048", "4096", "8192", "16384", "32768" } },
        { Kind::slider, "Range dB", "specRange" },
        { Kind::toggle, "Freq color", "specFreqColor" },
        { Kind::button, "Capture ref", "Capture" },
    };
    return rows;
}

// Paints a component over opaque black, as the call-out's panel would sit behind it.
inline juce::Image paintOverBlack (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    c.paintEntireComponent (g, false);
    return image;
}
