/*
 * Registers a 512 by 512 "logo" view that fills the theme background and draws the header logo
 * from its embedded SVG, centred, with one fill colour swapped for the theme's text colour.
 * LogoTarget ignores the processor and its update does nothing.
 */
#include "OrvantaAssets.h"
#include "ViewRegistry.h"
#include "views/style/CurrentTheme.h"

namespace
{
// The header logo alone at any size, recoloured as the editor does, on the theme's background.
struct LogoView : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (CurrentTheme::background);
        // If the SVG data cannot be parsed, only the background is drawn.
        if (auto logo = juce::Drawable::createFromImageData (OrvantaAssets::logo_svg, (size_t) OrvantaAssets::logo_svgSize))
        {
            logo->replaceColour (juce::Colour (0xff010101), CurrentTheme::text);
            logo->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
    }
};

struct LogoTarget : RenderTarget
{
    explicit LogoTarget (OrvantAudioProcessor&) {}
    juce::Component& component() override { return view; }
    void update() override {}
    LogoView view;
};

ViewRegistration logoView ("logo", 512, 512, [] (OrvantAudioProcessor& p) { return std::make_unique<LogoTarget> (p); });
} // namespace
