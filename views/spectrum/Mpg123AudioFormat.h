#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Reads MP3 files for reference curves through libmpg123, which is fuzzed upstream: the framework's
// own MP3 decoder overruns its buffers on corrupt files. Output is always two channels of float
// (a mono file gives the same signal twice); the length is found by scanning the whole file.
// Reading only; message thread.
class Mpg123AudioFormat : public juce::AudioFormat
{
public:
    Mpg123AudioFormat();

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails) override;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
};
