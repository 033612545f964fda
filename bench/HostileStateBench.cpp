/*
 * Times how long the processor and the preset manager take to load oversized or malformed XML
 * texts, built by the hostile helpers around the UntrustedXml limits. Each case gets a state-blob
 * load and a preset-file load. Cases flagged accepted also get a timed state save and preset save,
 * made after loading that text once. Preset files live in a temporary folder that is removed when
 * each benchmark function returns.
 */
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include "engine/OrvantAudioProcessor.h"
#include "engine/PresetManager.h"
#include "engine/UntrustedXml.h"
#include "tests/support/HostileXml.h"

// Loading large hostile state and preset texts, and saving after an accepted one, both on the
// message thread: each must take well under 100 ms at the 1 MiB cap. "accepted" is 1 when the
// text loads; the saves run only for those.
namespace
{
// One input text. The name becomes the benchmark suffix, and accepted says whether the text is
// expected to load, which decides whether save benchmarks are registered for it.
struct Case
{
    const char* name;
    std::string xml;
    bool accepted; // saves are timed after accepted ones only
};

const std::vector<Case>& cases()
{
    // Built once, on the first call, which the registration below makes. For example, siblings at
    // maxElements - 1 and quotes at maxStringBytes are flagged accepted, while 92000 siblings and
    // 48000 root attributes are not.
    static const std::vector<Case> all {
        { "comment_padded_to_cap", hostile::commentPadded (UntrustedXml::maxBytes), true },
        { "siblings_368KB", hostile::siblings (92000), false },
        { "siblings_1MiB", hostile::siblingsFilling (UntrustedXml::maxBytes), false },
        { "siblings_at_element_cap", hostile::siblings (UntrustedXml::maxElements - 1), true },
        { "attributes_48000_root", hostile::manyAttributes (48000), false },
        { "attributes_1MiB_root", hostile::manyAttributesFilling (UntrustedXml::maxBytes), false },
        { "attributes_spread_at_caps", hostile::attributesSpread (UntrustedXml::maxElements - 1, UntrustedXml::maxAttributes), true },
        { "quotes_174KB", hostile::quotesIn ("note", 174000), false },
        { "quotes_name_at_string_cap", hostile::quotesIn (StateKeys::presetName, UntrustedXml::maxStringBytes), true },
        { "quotes_unknown_at_string_cap", hostile::quotesIn ("note", UntrustedXml::maxStringBytes), true },
    };
    return all;
}

// Wraps the text as a state blob: a fixed leading int, the text's byte count, the bytes themselves
// and a trailing zero byte.
juce::MemoryBlock blobOf (const std::string& text)
{
    juce::MemoryBlock mb;
    juce::MemoryOutputStream out (mb, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    return mb;
}

struct TempFolder
{
    // The folder name ends in a fresh Uuid, so each instance gets its own folder. The member
    // initializer sets root before this body creates the directory, and the destructor removes
    // everything under it.
    TempFolder() { root.createDirectory(); }
    ~TempFolder() { root.deleteRecursively(); }
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("orvanta-bench-" + juce::Uuid().toString());
};

void loadBlob (benchmark::State& state, const Case& c)
{
    OrvantAudioProcessor p;
    const auto blob = blobOf (c.xml);
    for (auto _ : state)
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    state.counters["bytes"] = (double) c.xml.size();
    // Acceptance is checked once after timing, through decodeStateBlob; the pointer comparison
    // becomes 1 or 0.
    state.counters["accepted"] = OrvantAudioProcessor::decodeStateBlob (blob.getData(), (int) blob.getSize()) != nullptr;
}

void saveBlobAfter (benchmark::State& state, const Case& c)
{
    OrvantAudioProcessor p;
    const auto blob = blobOf (c.xml);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    juce::MemoryBlock saved;
    for (auto _ : state)
    {
        // Emptied each iteration so every save writes into an empty block; saved_bytes reports the
        // last save's size.
        saved.reset();
        p.getStateInformation (saved);
    }
    state.counters["saved_bytes"] = (double) saved.getSize();
}

void loadPreset (benchmark::State& state, const Case& c)
{
    TempFolder temp;
    OrvantAudioProcessor p;
    PresetManager presets (p, p.apvts, temp.root.getChildFile ("m/bin/m.so"), temp.root);
    // The text is stored as hostile.xml in the manager's preset folder and loaded by its name
    // without the extension. accepted keeps the result of the last iteration.
    presets.getPresetFolder().getChildFile ("hostile.xml").replaceWithData (c.xml.data(), c.xml.size());
    bool accepted = false;
    for (auto _ : state)
        accepted = presets.loadUserPreset ("hostile");
    state.counters["bytes"] = (double) c.xml.size();
    state.counters["accepted"] = accepted;
}

void savePresetAfter (benchmark::State& state, const Case& c)
{
    TempFolder temp;
    OrvantAudioProcessor p;
    PresetManager presets (p, p.apvts, temp.root.getChildFile ("m/bin/m.so"), temp.root);
    presets.getPresetFolder().getChildFile ("hostile.xml").replaceWithData (c.xml.data(), c.xml.size());
    // Loaded once before timing; each iteration then rewrites the same again.xml, whose final size
    // is reported.
    presets.loadUserPreset ("hostile");
    for (auto _ : state)
        presets.saveUserPreset ("again");
    state.counters["saved_bytes"] = (double) presets.getPresetFolder().getChildFile ("again.xml").getSize();
}

// A named pipe with no writer, listed and chosen as a preset: refused without waiting.
void loadPresetFifo (benchmark::State& state)
{
    TempFolder temp;
    OrvantAudioProcessor p;
    PresetManager presets (p, p.apvts, temp.root.getChildFile ("m/bin/m.so"), temp.root);
    // Creates a FIFO with no writer, named like a preset. Each timed iteration both lists the
    // presets and tries to load this one, so listed shows whether the pipe appears among the
    // names.
    mkfifo (presets.getPresetFolder().getChildFile ("pipe.xml").getFullPathName().toRawUTF8(), 0600);
    bool accepted = false;
    int listed = 0;
    for (auto _ : state)
    {
        listed = presets.getUserPresetNames().size();
        accepted = presets.loadUserPreset ("pipe");
    }
    state.counters["listed"] = listed;
    state.counters["accepted"] = accepted;
}
BENCHMARK (loadPresetFifo)->Name ("BM_ListAndLoadPresetFile/fifo")->Unit (benchmark::kMillisecond);

// Runs at static initialisation; the bool exists only so the lambda is called.
const bool registered = []
{
    for (const auto& c : cases())
    {
        const std::string n = c.name;
        benchmark::RegisterBenchmark (("BM_LoadStateBlob/" + n).c_str(), loadBlob, c)->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark (("BM_LoadPresetFile/" + n).c_str(), loadPreset, c)->Unit (benchmark::kMillisecond);
        if (c.accepted)
        {
            benchmark::RegisterBenchmark (("BM_SaveStateAfter/" + n).c_str(), saveBlobAfter, c)->Unit (benchmark::kMillisecond);
            benchmark::RegisterBenchmark (("BM_SavePresetAfter/" + n).c_str(), savePresetAfter, c)->Unit (benchmark::kMillisecond);
        }
    }
    return true;
}();
} // namespace
