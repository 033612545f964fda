#include "CallOutBackdrop.h"
#include "editor/HelpPanel.h"

// --view guide: the quick guide as its call-out shows it.
static ViewRegistration guideRegistration ("guide", 540 + 24, 520 + 24, [] (OrvantAudioProcessor&)
                                           {
                                               return std::make_unique<CallOutBackdrop<HelpPanel>> (
                                                   [] { return std::make_unique<HelpPanel>(); });
                                           });
