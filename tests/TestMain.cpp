#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// One framework initialiser for the whole run: message manager, fonts and offscreen images need it.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
