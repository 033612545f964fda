#pragma once

#include <memory>

#include "ViewRegistry.h"
#include "editor/OrvantLookAndFeel.h"
#include "views/style/CurrentTheme.h"

// Pop-up content as it sits in its call-out: on the call-out's panel colour, with the program's
// look-and-feel and its theme colours. The content is built after the look-and-feel is in place.
template <typename Content>
struct CallOutBackdrop : RenderTarget, juce::Component
{
    static constexpr int margin = 12;

    template <typename Make>
    explicit CallOutBackdrop (Make&& make)
    {
        lookAndFeel.applyThemeColours();
        setLookAndFeel (&lookAndFeel);
        content = make();
        addAndMakeVisible (*content);
    }

    ~CallOutBackdrop() override
    {
        content.reset();
        setLookAndFeel (nullptr);
    }

    juce::Component& component() override { return *this; }
    void update() override {}

    void paint (juce::Graphics& g) override
    {
        g.fillAll (CurrentTheme::background);
        g.fillAll (CurrentTheme::panel.withAlpha ((juce::uint8) 230));
    }

    void resized() override { content->setTopLeftPosition (margin, margin); }

    OrvantLookAndFeel lookAndFeel;
    std::unique_ptr<Content> content;
};
