#include "ViewRegistry.h"
#include "views/meter/MeterComponent.h"

namespace
{
// The default meter column of a 1200 x 660 editor.
ViewRegistration meterView ("meter", 264, 588, [] (OrvantAudioProcessor& p)
                            { return std::make_unique<ComponentTarget<MeterComponent>> (p); });
} // namespace
