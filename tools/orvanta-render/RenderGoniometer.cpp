#include "tools/orvanta-render/ViewRegistry.h"
#include "views/goniometer/GoniometerComponent.h"

namespace
{
// The trail fades and a mode change takes effect in paint(), so the goniometer is painted after every
// update, as the editor's frame tick repaints it; the renderer's final paint is one frame more.
struct GoniometerTarget : RenderTarget
{
    explicit GoniometerTarget (OrvantAudioProcessor& p) : view (p) {}

    juce::Component& component() override { return view; }

    void update() override
    {
        view.update();
        if (view.getWidth() <= 0 || view.getHeight() <= 0)
            return;
        if (frame.getWidth() != view.getWidth() || frame.getHeight() != view.getHeight())
            frame = juce::Image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (frame);
        view.paintEntireComponent (g, false);
    }

    GoniometerComponent view;
    juce::Image frame;
};
} // namespace

// --view goniometer: the stereo-image card at the editor's default goniometer size.
static ViewRegistration goniometerRegistration ("goniometer", 362, 253, [] (OrvantAudioProcessor& p)
                                                { return std::make_unique<GoniometerTarget> (p); });
