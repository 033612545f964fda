#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <juce_graphics/juce_graphics.h>

// Command line of orvanta-render.
struct RenderOptions
{
    juce::String view;
    int width = 0, height = 0; // 0: the view's default size
    juce::String signal = "mix";
    int frames = 120; // of 800 samples at 48 kHz
    std::vector<std::pair<juce::String, juce::String>> sets;
    int theme = -1; // -1: leave the start-up colours
    juce::String out;
    std::optional<juce::Point<float>> hover;
    bool standalone = false; // the processor as the standalone program makes it
    bool help = false;
};

// False with a message in error when the arguments are not understood.
bool parseRenderOptions (const juce::StringArray& args, RenderOptions& options, juce::String& error);

// Theme index for a name ("Modern RGB", "neon", "modern-rgb", "5", ...), or -1.
int themeIndexForName (const juce::String& name);

juce::String renderUsage();
