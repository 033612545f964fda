/*
 * Registers the "scope" view at a default size of 542x253, as a plain ComponentTarget around
 * ScopeComponent.
 */
#include "ViewRegistry.h"
#include "views/scope/ScopeComponent.h"

namespace
{
ViewRegistration scopeView ("scope", 542, 253, [] (OrvantAudioProcessor& p)
                            { return std::make_unique<ComponentTarget<ScopeComponent>> (p); });
} // namespace
