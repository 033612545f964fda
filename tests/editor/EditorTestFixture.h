#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "editor/OrvantAudioProcessorEditor.h"
#include "support/MessagePump.h"
#include "support/ProcessorFixture.h"
#include "views/style/CurrentTheme.h"

// One processor and its editor, built under a chosen wrapper type with system audio idle. The live
// colours and any messages left behind are cleared afterwards.
class EditorFixture : public ::testing::Test
{
protected:
    using Prepare = std::function<void (OrvantAudioProcessor&)>;

    OrvantAudioProcessorEditor& open (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone,
                                      const Prepare& prepare = {})
    {
        ScopedWrapperType wrapper (type);
        processor = std::make_unique<OrvantAudioProcessor>();
        if (prepare)
            prepare (*processor);
        editor = std::make_unique<OrvantAudioProcessorEditor> (*processor);
        editor->tickClock = [this] { return nowMs; };
        return *editor;
    }

    // One frame tick that passes the gate.
    void tick()
    {
        nowMs += 16.0;
        editor->frameTick();
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        deliverPendingMessages();
        CurrentTheme::reset();
    }

    ScopedCaptureFactory capture;
    std::unique_ptr<OrvantAudioProcessor> processor;
    std::unique_ptr<OrvantAudioProcessorEditor> editor;
    double nowMs = 1000.0;
};
