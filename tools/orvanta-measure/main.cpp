// orvanta-measure: measures an audio file with the product's own loudness meter.
//
//   orvanta-measure [--block N] [--trace FILE] AUDIOFILE
//
// Prints one line: M_max=<LUFS> S_max=<LUFS> I=<LUFS> LRA=<LU> TP=<dBTP>
// Mono and stereo files only: the meter has no surround channel weights, and the loudness of two
// channels out of more would be a wrong answer, so such files are refused.

#include "engine/dsp/LoudnessMeter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
    // Printed to stdout for --help and to stderr after a usage problem.
    constexpr const char* usageText =
        "usage: orvanta-measure [--block N] [--trace FILE] AUDIOFILE\n"
        "Measures a mono or stereo audio file with the product's loudness meter and prints one line:\n"
        "  M_max=<LUFS> S_max=<LUFS> I=<LUFS> LRA=<LU> TP=<dBTP>\n"
        "  --block N     feed the meter N samples per block (default 512)\n"
        "  --trace FILE  write one line per block: seconds at the block's end, momentary, short-term\n"
        "                (tab-separated)\n"
        "  --help        print this text\n";

    // Exit code 2 marks a usage error, apart from the 1 returned for missing, unreadable or
    // unwritable files.
    int usage (const char* problem)
    {
        std::fprintf (stderr, "orvanta-measure: %s\n%s", problem, usageText);
        return 2;
    }

    // Accepts only a whole decimal number: empty text (end == text) and trailing characters, such
    // as "512k", are refused. Values below 1 or above 1 << 24 (16777216) are refused too, and out
    // is left untouched on failure.
    bool parseBlockSize (const char* text, int& out)
    {
        char* end = nullptr;
        const long v = std::strtol (text, &end, 10);
        if (end == text || *end != '\0' || v < 1 || v > (1 << 24))
            return false;
        out = (int) v;
        return true;
    }

    // A deleter that lets unique_ptr close the trace file on every return from main, including the
    // error exits after it is opened.
    struct FileCloser
    {
        void operator() (std::FILE* f) const { std::fclose (f); }
    };
}

int main (int argc, char** argv)
{
    int blockSize = 512;
    std::string tracePath, audioPath;

    // Options and the file name may come in any order; a lone "-" is taken as a file name, not an
    // option.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];

        if (arg == "--help")
        {
            std::fputs (usageText, stdout);
            return 0;
        }

        if (arg == "--block")
        {
            // ++i consumes the value, so the loop does not read it again as an argument.
            if (i + 1 >= argc || ! parseBlockSize (argv[++i], blockSize))
                return usage ("--block needs a whole number of samples from 1 on");
        }
        else if (arg == "--trace")
        {
            if (i + 1 >= argc)
                return usage ("--trace needs a file name");
            tracePath = argv[++i];
        }
        else if (! arg.empty() && arg[0] == '-' && arg != "-")
        {
            return usage (("unknown option " + arg).c_str());
        }
        else if (audioPath.empty())
        {
            audioPath = arg;
        }
        else
        {
            return usage ("only one audio file can be measured at a time");
        }
    }

    if (audioPath.empty())
        return usage ("no audio file given");

    // A relative path is resolved against the current working directory.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (audioPath));

    if (! file.existsAsFile())
    {
        std::fprintf (stderr, "orvanta-measure: no such file: %s\n", audioPath.c_str());
        return 1;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // createReaderFor gives nullptr when no registered format recognises the file; the unique_ptr
    // then owns nothing.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    // Writing ! (sampleRate > 0.0) also refuses a NaN rate, which a plain sampleRate <= 0.0 test
    // would let through.
    if (reader == nullptr || reader->numChannels < 1 || ! (reader->sampleRate > 0.0))
    {
        std::fprintf (stderr, "orvanta-measure: cannot read %s as audio (unknown or unsupported format)\n", audioPath.c_str());
        return 1;
    }

    if (reader->numChannels > 2)
    {
        std::fprintf (stderr, "orvanta-measure: %s has %u channels; only mono and stereo files can be measured\n",
                      audioPath.c_str(), (unsigned) reader->numChannels);
        return 1;
    }

    // Stays empty unless --trace was given; fopen's result is checked before any block is read.
    std::unique_ptr<std::FILE, FileCloser> trace;

    if (! tracePath.empty())
    {
        trace.reset (std::fopen (tracePath.c_str(), "w"));

        if (trace == nullptr)
        {
            std::fprintf (stderr, "orvanta-measure: cannot write the trace file %s\n", tracePath.c_str());
            return 1;
        }
    }

    const bool stereo = reader->numChannels == 2;
    auto meter = std::make_unique<LoudnessMeter>();
    meter->prepare (reader->sampleRate);
    // Allocated once at the full block size; a shorter last block uses only its first n samples.
    juce::AudioBuffer<float> buffer (stereo ? 2 : 1, blockSize);

    for (juce::int64 pos = 0; pos < reader->lengthInSamples;)
    {
        // For example, 1000 samples with blocks of 512 are read as 512 then 488.
        const int n = (int) std::min ((juce::int64) blockSize, reader->lengthInSamples - pos);

        // The last two arguments read the reader's left channel always and its right channel only
        // for stereo, matching the buffer's channel count.
        if (! reader->read (&buffer, 0, n, pos, true, stereo))
        {
            std::fprintf (stderr, "orvanta-measure: read error in %s at sample %lld\n", audioPath.c_str(), (long long) pos);
            return 1;
        }

        // A null right channel tells the meter the signal is mono.
        meter->process (buffer.getReadPointer (0), stereo ? buffer.getReadPointer (1) : nullptr, n);
        pos += n;

        // pos already counts this block, so the time is the block's end. For example, 512 samples
        // at 48 kHz give 0.010667 s on the first line.
        if (trace != nullptr)
            std::fprintf (trace.get(), "%.6f\t%.3f\t%.3f\n", (double) pos / reader->sampleRate,
                          (double) meter->momentaryLufs.load(), (double) meter->shortTermLufs.load());
    }

    const double peak = meter->truePeak.load();
    // A zero true peak has no finite dB value, so -HUGE_VAL is used, and printf shows it as -inf.
    const double peakDb = peak > 0.0 ? 20.0 * std::log10 (peak) : -HUGE_VAL;
    std::printf ("M_max=%.2f S_max=%.2f I=%.2f LRA=%.2f TP=%.2f\n", (double) meter->maxMomentaryLufs.load(),
                 (double) meter->maxShortTermLufs.load(), (double) meter->integratedLufs.load(),
                 (double) meter->loudnessRange.load(), peakDb);
    return 0;
}
