#pragma once

#include <gtest/gtest.h>

#include "engine/OrvantAudioProcessor.h"

// Builds processors under a chosen wrapper type (for every processor constructed while in scope), with system-audio capture replaced by an idle thread
// so no test ever talks to a real sound server unless it asks to.
struct ScopedWrapperType
{
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType t)
        : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = t;
        juce::AudioProcessor::setTypeOfNextNewPlugin (t);
    }
    ~ScopedWrapperType()
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }
    juce::AudioProcessor::WrapperType previous;
};

class IdleCapture : public SystemAudioCapture
{
public:
    using SystemAudioCapture::SystemAudioCapture;
    // Stopped here, while run() is still this class's: the base would stop it only after this part is gone.
    ~IdleCapture() override { stopThread (3000); }
    void run() override
    {
        while (! threadShouldExit())
            wait (5);
    }
};

struct ScopedCaptureFactory
{
    explicit ScopedCaptureFactory (OrvantAudioProcessor::CaptureFactory f)
        : previous (OrvantAudioProcessor::captureFactory())
    {
        OrvantAudioProcessor::captureFactory() = std::move (f);
    }
    ScopedCaptureFactory()
        : ScopedCaptureFactory ([] (SystemAudioBlockCallback cb)
                                { return std::make_unique<IdleCapture> ("Orvanta System Audio", std::move (cb)); })
    {
    }
    ~ScopedCaptureFactory() { OrvantAudioProcessor::captureFactory() = previous; }
    OrvantAudioProcessor::CaptureFactory previous;
};

// Sets a parameter by plain value, as a host or attachment would.
inline void setPlain (OrvantAudioProcessor& p, const char* id, float plain)
{
    auto* param = p.apvts.getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

inline float plainValue (OrvantAudioProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

inline juce::MemoryBlock saveState (OrvantAudioProcessor& p)
{
    juce::MemoryBlock mb;
    p.getStateInformation (mb);
    return mb;
}

// A blob in the framework's XML-in-a-block form around arbitrary text.
inline juce::MemoryBlock makeBlob (const juce::String& xmlText)
{
    juce::MemoryBlock mb;
    juce::MemoryOutputStream out (mb, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out << xmlText;
    out.writeByte (0);
    out.flush();
    return mb;
}
