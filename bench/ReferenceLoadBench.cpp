// Dropping reference files whose shape, not their audio, used to cost the time: millions of chunks,
// hundreds of megabytes of another stream's empty pages, packets that decode to nothing, one huge
// packet, a long MP3; and real audio at the 6000-block cap (a 300 MB WAV, Ogg and MP3 decoded to the
// cap). Each file is made once in the temporary folder and loaded as a drop on the spectrum would.
// ORVANTA_BENCH_KEEP=folder keeps the files there (for measuring memory with the reference tool).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

#include "tests/engine/reference/OggTestStreams.h"

namespace
{
using namespace reference_test;

juce::File folder()
{
    if (const char* keep = std::getenv ("ORVANTA_BENCH_KEEP"))
        return juce::File (keep);
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvanta-reference-bench");
}

// The file, written by `write` into an output stream when it is not there yet.
juce::File benchFile (const char* name, const std::function<void (juce::OutputStream&)>& write)
{
    folder().createDirectory();
    const auto file = folder().getChildFile (name);
    if (! file.existsAsFile())
    {
        juce::FileOutputStream out (file);
        write (out);
    }
    return file;
}

void writeBytes (juce::OutputStream& out, const Bytes& b) { out.write (b.data(), b.size()); }

void load (benchmark::State& state, const juce::File& file)
{
    ReferenceCurve curve;
    bool loaded = false;
    for (auto _ : state)
        benchmark::DoNotOptimize (loaded = curve.loadFromAudioFile (file));
    state.counters["MB"] = (double) file.getSize() / (1 << 20);
    state.SetLabel (loaded ? "loaded" : "refused");
    if (std::getenv ("ORVANTA_BENCH_KEEP") == nullptr)
        file.deleteFile();
}

const VorbisPackets& vorbis()
{
    static const VorbisPackets v = encodeVorbis (Signal (6 * 8192));
    return v;
}

// Headers and the first audio packets of a real stream (two whole blocks), then `middle`, then the
// rest of the stream.
void oggAround (juce::OutputStream& out, const std::function<void (OggPages&, juce::OutputStream&)>& middle)
{
    OggPages pages;
    pages.headers (vorbis());
    for (size_t i = 0; i < 24; ++i)
        pages.add (vorbis().audio[i], false, true);
    writeBytes (out, pages.bytes());
    pages.pages.clear();
    middle (pages, out);
    for (size_t i = 24; i < vorbis().audio.size(); ++i)
        pages.add (vorbis().audio[i], i + 1 == vorbis().audio.size(), true);
    writeBytes (out, pages.bytes());
}

void BM_WavTwoMillionChunks (benchmark::State& state)
{
    load (state, benchFile ("two-million-chunks.wav", [] (juce::OutputStream& out)
                            {
                                const Signal s;
                                const auto junk = chunk ("JUNK", "ab");
                                Bytes chunks;
                                for (int i = 0; i < 2000000; ++i)
                                    chunks += junk;
                                writeBytes (out, riff (chunk ("fmt ", fmtBody (Encoding::int16)) + chunks + chunk ("data", sampleBytes (s, Encoding::int16, false))));
                            }));
}

void BM_Wav300MB (benchmark::State& state)
{
    // 16-bit stereo noise, 48 kHz: 78.6 M frames, of which the 6000 blocks read 49.2 M (197 MB).
    load (state, benchFile ("real-300mb.wav", [] (juce::OutputStream& out)
                            {
                                const uint32_t bytes = 300u << 20;
                                writeBytes (out, Bytes ("RIFF", 4) + le32 (bytes + 36) + "WAVE" + chunk ("fmt ", fmtBody (Encoding::int16)) + "data" + le32 (bytes));
                                juce::Random random (3);
                                std::vector<int16_t> block (1 << 20);
                                for (uint32_t done = 0; done < bytes; done += (uint32_t) block.size() * 2)
                                {
                                    for (auto& v : block)
                                        v = (int16_t) (random.nextInt (8192) - 4096);
                                    out.write (block.data(), block.size() * 2);
                                }
                            }));
}

void BM_OggEmptyPagesOfAnotherStream (benchmark::State& state)
{
    load (state, benchFile ("empty-pages-255mb.ogg", [] (juce::OutputStream& out)
                            {
                                oggAround (out, [] (OggPages&, juce::OutputStream& o)
                                           {
                                               Bytes run;
                                               for (uint32_t i = 0; i < (255u << 20) / 27; ++i)
                                                   run += emptyPage (0x5eed, i);
                                               writeBytes (o, run);
                                           });
                            }));
}

void oneBytePackets (juce::OutputStream& out, char byte)
{
    oggAround (out, [byte] (OggPages& pages, juce::OutputStream& o)
               {
                   // 128 MB of pages of 255 one-byte packets each (537 bytes a page).
                   for (int i = 0; i < (128 << 20) / 537; ++i)
                   {
                       for (int k = 0; k < 255; ++k)
                           pages.add ({ Bytes (1, byte), -1 });
                       if (pages.pages.size() > 4096)
                       {
                           writeBytes (o, pages.bytes());
                           pages.pages.clear();
                       }
                   }
                   writeBytes (o, pages.bytes());
                   pages.pages.clear();
               });
}

void BM_OggOneBytePacketsNotAudio (benchmark::State& state)
{
    load (state, benchFile ("one-byte-packets-not-audio-128mb.ogg", [] (juce::OutputStream& out) { oneBytePackets (out, '\1'); }));
}

void BM_OggOneBytePacketsOfSilence (benchmark::State& state)
{
    load (state, benchFile ("one-byte-packets-silence-128mb.ogg", [] (juce::OutputStream& out) { oneBytePackets (out, '\0'); }));
}

void BM_OggOne64MBPacket (benchmark::State& state)
{
    load (state, benchFile ("one-64mb-packet.ogg", [] (juce::OutputStream& out)
                            {
                                oggAround (out, [] (OggPages& pages, juce::OutputStream& o)
                                           {
                                               pages.add ({ Bytes ((size_t) 64 << 20, '\0'), -1 }, false, true);
                                               writeBytes (o, pages.bytes());
                                               pages.pages.clear();
                                           });
                            }));
}

void BM_OggRealAudio6000Blocks (benchmark::State& state)
{
    // The stream's audio packets over and over (each decodes as audio): libvorbis decoding the cap.
    load (state, benchFile ("real-audio-6000-blocks.ogg", [] (juce::OutputStream& out)
                            {
                                OggPages pages;
                                pages.headers (vorbis());
                                for (int round = 0; round < 1600; ++round)
                                {
                                    for (const auto& p : vorbis().audio)
                                        pages.add ({ p.data, -1 });
                                    writeBytes (out, pages.bytes());
                                    pages.pages.clear();
                                }
                            }));
}

// MPEG frames (no ID3 tag, no Xing/Info frame) repeated up to `megabytes`.
void tiledMp3 (juce::OutputStream& out, const juce::MemoryBlock& frames, int megabytes)
{
    for (juce::int64 written = 0; written < (juce::int64) megabytes << 20; written += (juce::int64) frames.getSize())
        out.write (frames.getData(), frames.getSize());
}

void BM_Mp3Long200MB (benchmark::State& state)
{
    // The fuzz corpus's short MP3 (32 kbit/s mono) repeated: the file's size is what used to cost.
    load (state, benchFile ("long-200mb.mp3", [] (juce::OutputStream& out)
                            {
                                juce::MemoryBlock seed;
                                juce::File (ORVANTA_SOURCE_DIR "/tests/fuzz/corpus/audio/seed-mp3").loadFileAsData (seed);
                                seed.removeSection (0, 1); // the fuzz target's byte for the name's ending
                                tiledMp3 (out, seed, 200);
                            }));
}

void BM_Mp3Real320kbit (benchmark::State& state)
{
    // 320 kbit/s stereo 48 kHz from lame (when it is installed), repeated to 200 MB: mpg123
    // decoding the 6000-block cap.
    const juce::File lame ("/usr/bin/lame");
    if (! lame.existsAsFile())
    {
        state.SkipWithError ("lame is not installed");
        return;
    }
    load (state, benchFile ("real-320kbit-200mb.mp3", [] (juce::OutputStream& out)
                            {
                                const auto wavFile = folder().getChildFile ("lame-input.wav");
                                const auto mp3File = folder().getChildFile ("lame-output.mp3");
                                const auto input = wav (Signal (48000 * 10));
                                wavFile.replaceWithData (input.data(), input.size());
                                juce::ChildProcess lameRun;
                                lameRun.start (juce::StringArray { "/usr/bin/lame", "--quiet", "-t", "-b", "320", "-m", "s",
                                                                   wavFile.getFullPathName(), mp3File.getFullPathName() });
                                lameRun.waitForProcessToFinish (60000);
                                juce::MemoryBlock frames;
                                mp3File.loadFileAsData (frames);
                                tiledMp3 (out, frames, 200);
                                wavFile.deleteFile();
                                mp3File.deleteFile();
                            }));
}
} // namespace

BENCHMARK (BM_WavTwoMillionChunks)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Wav300MB)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OggEmptyPagesOfAnotherStream)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OggOneBytePacketsNotAudio)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OggOneBytePacketsOfSilence)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OggOne64MBPacket)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OggRealAudio6000Blocks)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Mp3Long200MB)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Mp3Real320kbit)->Unit (benchmark::kMillisecond)->Iterations (3);
