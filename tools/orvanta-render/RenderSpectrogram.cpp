#include "ViewRegistry.h"
#include "views/spectrum/SpectrumComponent.h"

namespace
{
// The editor's second spectrum instance: fixed to the spectrogram.
struct SpectrogramTarget : ComponentTarget<SpectrumComponent>
{
    explicit SpectrogramTarget (OrvantAudioProcessor& p) : ComponentTarget (p) { view.viewMode = 2; }
};

ViewRegistration spectrogramView ("spectrogram", 640, 300, [] (OrvantAudioProcessor& p)
                                  { return std::make_unique<SpectrogramTarget> (p); });
} // namespace
