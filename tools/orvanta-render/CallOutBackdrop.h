#pragma once

#include <memory>

#include "ViewRegistry.h"
#include "editor/OrvantLookAndFeel.h"
#include "views/style/CurrentTheme.h"

// Pop-up content as it sits in its call-out: on the call-out's panel colour, with the program's
// look-and-feel and its theme colours. A call-out is a window of its own, so, as in the editor, the
// look-and-feel is also the default: settings pages are built before they join any parent.
template <typename Content>
struct CallOutBackdrop : RenderTarget, juce::Component
{
    static constexpr int margin = 12;

    template <typename Make>
    explicit CallOutBackdrop (Make&& make)
    {
        lookAndFeel.applyThemeColours();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        setLookAndFeel (&lookAndFeel);
        content = make();
        addAndMakeVisible (*content);
    }

    ~CallOutBackdrop() override
    {
        content.reset();
        setLookAndFeel (nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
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
