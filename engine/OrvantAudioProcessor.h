#pragma once

#include <atomic>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterIds.h"
#include "engine/SystemAudioCapture.h"
#include "engine/dsp/AnalysisRing.h"
#include "engine/dsp/LoudnessMeter.h"

// The audio processor both wrappers host. It passes audio through the monitoring controls (input gain,
// channel mode, dim, output gain) and hands the analysis data (ring, loudness meter, channel peaks) to
// the views, fed either by the host stream or, in the standalone program, by captured system audio.
class OrvantAudioProcessor : public juce::AudioProcessor
{
public:
    OrvantAudioProcessor();
    ~OrvantAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // --- framework overrides -----------------------------------------------------------------
    const juce::String getName() const override { return "Orvanta Suite"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Never empty: VST3 hosts list it in the "Factory Presets" program list, and the SDK validator
    // rejects a program without a name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Saved-state helpers shared with the preset store. Both readers keep only what the product
    // stores (the root's known properties, each child's parameter id and value) and drop the rest,
    // so whatever they accept saves back within what they accept.
    // The XML of a state blob, or null when it is too short, lacks the magic, is refused by
    // UntrustedXml or has another root tag.
    static std::unique_ptr<juce::XmlElement> decodeStateBlob (const void* data, int sizeInBytes);
    // The XML of a preset file, or null when it is not a regular file, is refused by UntrustedXml
    // or has another root tag.
    static std::unique_ptr<juce::XmlElement> readStateFile (const juce::File& file);
    // Makes xml the live tree ("PARAMS" whatever the case), with one "PARAM" child per known
    // parameter (the last one given, which the parameter follows). Parameter values are snapped
    // into range on the way in and missing or non-finite ones take the default; numeric root
    // properties become numbers (or go), so a save after this writes back exactly what was loaded.
    void replaceParameterState (const juce::XmlElement& xml);

    // --- system audio ------------------------------------------------------------------------
    // Message thread.
    void setSystemAudioEnabled (bool on);
    // Capture thread.
    void onSystemAudioBlock (const float* left, const float* right, int numSamples, double sampleRate);

    // Makes the capture object; replaceable process-wide so tests can supply a scripted backend.
    using CaptureFactory = std::function<std::unique_ptr<SystemAudioCapture> (SystemAudioBlockCallback)>;
    static CaptureFactory& captureFactory();

    // --- members other parts read directly (declaration order fixes construction order) ------
    juce::AudioProcessorValueTreeState apvts;

    std::atomic<int> uiW { 1200 };
    std::atomic<int> uiH { 660 };
    std::atomic<int> uiMeterW { 264 };
    std::atomic<float> uiFracSpec { 0.56f };
    std::atomic<float> uiFracScope { 0.6f };
    std::atomic<float> uiFracSg { 0.5f };
    std::atomic<int> uiCompact { 0 };

    AnalysisRing analysisRing;
    LoudnessMeter loudnessMeter;
    std::atomic<float> peakLevel[2] { { 0.0f }, { 0.0f } }; // linear, decaying per block

    // Written by one thread at a time, read by others every frame: relaxed atomics.
    std::atomic<double> analysisSampleRate { 44100.0 };
    std::atomic<double> hostSampleRate { 44100.0 };
    std::atomic<bool> systemAudioActive { false };

    std::unique_ptr<SystemAudioCapture> systemAudio;

private:
    void feedAnalysis (const float* left, const float* rightOrNull, int numSamples) noexcept;
    void restoreLayout (const juce::ValueTree& tree);

    SystemAudioBlockCallback systemAudioCallback;

    std::atomic<float>* inputGainParam = nullptr;
    std::atomic<float>* channelModeParam = nullptr;
    std::atomic<float>* dimParam = nullptr;
    std::atomic<float>* dimAmountParam = nullptr;
    std::atomic<float>* outputGainParam = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvantAudioProcessor)
};
