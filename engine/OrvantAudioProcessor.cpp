#include "engine/OrvantAudioProcessor.h"

#include "editor/OrvantAudioProcessorEditor.h"

#include <cmath>

namespace
{
constexpr int minimumRingCapacity = 524288;
constexpr float peakDecayPerBlock = 0.85f;

float blockPeak (const float* data, int n) noexcept
{
    float m = 0.0f;
    for (int i = 0; i < n; ++i)
        m = std::max (m, std::abs (data[i]));
    return m;
}

void decayPeak (std::atomic<float>& peak, float blockMax) noexcept
{
    const float decayed = peak.load (std::memory_order_relaxed) * peakDecayPerBlock;
    peak.store (blockMax > decayed ? blockMax : decayed, std::memory_order_relaxed);
}

// Channel-mode rewrites of (l, r); modes outside 1..4 leave the pair alone.
// Multiplies every sample of every channel, unless the buffer knows itself silent.
void applyGainToAll (juce::AudioBuffer<float>& buffer, float gain) noexcept
{
    if (gain == 1.0f || buffer.hasBeenCleared())
        return;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), gain, buffer.getNumSamples());
}

void applyChannelMode (int mode, float* ch0, float* ch1, int n) noexcept
{
    switch (mode)
    {
        case 1: // Mid
            for (int i = 0; i < n; ++i)
                ch0[i] = ch1[i] = (ch0[i] + ch1[i]) * 0.5f;
            break;
        case 2: // Side
            for (int i = 0; i < n; ++i)
            {
                const float s = (ch0[i] - ch1[i]) * 0.5f;
                ch0[i] = s;
                ch1[i] = -s;
            }
            break;
        case 3: // Left
            std::copy (ch0, ch0 + n, ch1);
            break;
        case 4: // Right
            std::copy (ch1, ch1 + n, ch0);
            break;
        default:
            break;
    }
}
} // namespace

OrvantAudioProcessor::CaptureFactory& OrvantAudioProcessor::captureFactory()
{
    static CaptureFactory factory = [] (SystemAudioBlockCallback cb)
    {
        return std::make_unique<SystemAudioCapture> ("Orvanta System Audio", std::move (cb));
    };
    return factory;
}

OrvantAudioProcessor::OrvantAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, StateKeys::treeType, createParameterLayout())
{
    inputGainParam = apvts.getRawParameterValue (ParamIds::inputGain);
    channelModeParam = apvts.getRawParameterValue (ParamIds::channelMode);
    dimParam = apvts.getRawParameterValue (ParamIds::dim);
    dimAmountParam = apvts.getRawParameterValue (ParamIds::dimAmount);
    outputGainParam = apvts.getRawParameterValue (ParamIds::outputGain);

    systemAudioCallback = [this] (const float* l, const float* r, int n, double rate)
    { onSystemAudioBlock (l, r, n, rate); };

    analysisRing.prepare (minimumRingCapacity);
    loudnessMeter.prepare (48000.0);
    analysisSampleRate.store (48000.0, std::memory_order_relaxed);

    if (wrapperType == wrapperType_Standalone
        && (bool) apvts.state.getProperty (StateKeys::sysAudio, true))
        setSystemAudioEnabled (true);
}

OrvantAudioProcessor::~OrvantAudioProcessor()
{
    // The capture thread calls back into this object: stop it before anything else goes.
    systemAudio.reset();
}

bool OrvantAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void OrvantAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    hostSampleRate.store (sampleRate, std::memory_order_relaxed);

    const auto fourBlocks = (juce::int64) maximumExpectedSamplesPerBlock * 4;
    const int requested = fourBlocks > minimumRingCapacity ? (int) std::min<juce::int64> (fourBlocks, 1 << 30)
                                                           : minimumRingCapacity;

    if (systemAudioActive.load (std::memory_order_acquire))
    {
        // The capture thread owns rate and meter; it only pauses while the ring is rebuilt.
        if (systemAudio != nullptr)
            systemAudio->stopThread (3000);

        analysisRing.prepare (requested);
        peakLevel[0].store (0.0f);
        peakLevel[1].store (0.0f);

        if (systemAudio != nullptr)
            systemAudio->startThread();
        return;
    }

    analysisRing.prepare (requested);
    analysisSampleRate.store (sampleRate, std::memory_order_relaxed);
    loudnessMeter.prepare (sampleRate);
    peakLevel[0].store (0.0f);
    peakLevel[1].store (0.0f);
}

void OrvantAudioProcessor::feedAnalysis (const float* left, const float* rightOrNull, int n) noexcept
{
    analysisRing.push (left, rightOrNull, n);
    loudnessMeter.process (left, rightOrNull, n);

    const int count = std::max (n, 0);
    decayPeak (peakLevel[0], blockPeak (left, count));
    if (rightOrNull != nullptr)
        decayPeak (peakLevel[1], blockPeak (rightOrNull, count));
    else
        peakLevel[1].store (peakLevel[0].load (std::memory_order_relaxed), std::memory_order_relaxed);
}

void OrvantAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();
    if (numChannels <= 0)
        return;

    const float inGain = juce::Decibels::decibelsToGain (inputGainParam->load (std::memory_order_relaxed));
    applyGainToAll (buffer, inGain);

    // Taken before any monitoring control: the analysers see what the engineer feeds in.
    if (! systemAudioActive.load (std::memory_order_acquire))
        feedAnalysis (buffer.getReadPointer (0), numChannels >= 2 ? buffer.getReadPointer (1) : nullptr, n);

    const int mode = (int) channelModeParam->load (std::memory_order_relaxed);
    if (mode != 0 && numChannels >= 2)
        applyChannelMode (mode, buffer.getWritePointer (0), buffer.getWritePointer (1), n);

    const float dimFactor = dimParam->load (std::memory_order_relaxed) > 0.5f
                                ? juce::Decibels::decibelsToGain (-dimAmountParam->load (std::memory_order_relaxed))
                                : 1.0f;
    const float outGain = juce::Decibels::decibelsToGain (outputGainParam->load (std::memory_order_relaxed));
    applyGainToAll (buffer, dimFactor * outGain);
}

void OrvantAudioProcessor::onSystemAudioBlock (const float* left, const float* right, int n, double sampleRate)
{
    // The capture thread is ours, not a host's: without this the meter's filters ring down into
    // denormals after the music stops, and silence costs twenty times what music does.
    juce::ScopedNoDenormals noDenormals;

    // A stream that reports no usable rate keeps the current one rather than re-preparing the meter
    // for nonsense (a NaN rate would otherwise differ from itself on every block).
    if (std::isfinite (sampleRate) && sampleRate > 0.0
        && sampleRate != analysisSampleRate.load (std::memory_order_relaxed))
    {
        analysisSampleRate.store (sampleRate, std::memory_order_relaxed);
        loudnessMeter.prepare (sampleRate);
    }

    feedAnalysis (left, right, n);
}

void OrvantAudioProcessor::setSystemAudioEnabled (bool on)
{
    if (on != systemAudioActive.load (std::memory_order_acquire))
    {
        if (on)
        {
            systemAudio = captureFactory() (systemAudioCallback);
            {
                // The host's block in flight holds this lock: once the flag is set under it, no audio
                // block is left inside the ring or the meter when the capture thread starts feeding.
                const juce::ScopedLock sl (getCallbackLock());
                systemAudioActive.store (true, std::memory_order_release);
            }
            if (systemAudio != nullptr)
                systemAudio->startThread();
        }
        else
        {
            systemAudio.reset(); // joins the capture thread
            const double rate = hostSampleRate.load (std::memory_order_relaxed);
            analysisSampleRate.store (rate, std::memory_order_relaxed);
            loudnessMeter.prepare (rate);
            const juce::ScopedLock sl (getCallbackLock());
            systemAudioActive.store (false, std::memory_order_release);
        }
    }

    apvts.state.setProperty (StateKeys::sysAudio, on, nullptr);
}

juce::AudioProcessorEditor* OrvantAudioProcessor::createEditor()
{
    return new OrvantAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvantAudioProcessor();
}
