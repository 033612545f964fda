/*
 * Registers the "spectrum" view at a default size of 640x300. Unlike the plain ComponentTarget, it
 * passes a --hover position to the component as a synthetic mouse move, so the component's hover
 * readout can appear in the picture.
 */
#include "SyntheticMouse.h"
#include "ViewRegistry.h"
#include "views/spectrum/SpectrumComponent.h"

namespace
{
struct SpectrumTarget : ComponentTarget<SpectrumComponent>
{
    using ComponentTarget::ComponentTarget;
    void hover (juce::Point<float> p) override { view.mouseMove (syntheticMouseEvent (view, p)); }
};

ViewRegistration spectrumView ("spectrum", 640, 300, [] (OrvantAudioProcessor& p)
                               { return std::make_unique<SpectrumTarget> (p); });
} // namespace
