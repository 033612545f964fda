/*
 * Drives three fuzz targets against one long-lived rig: a processor, a preset store rooted in a
 * fresh temporary folder, and a reference curve. run builds the rig on demand and dispatches on
 * the target. Each runner returns an empty string when its checks hold, else a message naming the
 * first one broken. The state and preset runners first put the processor back to a fresh
 * processor's state when needed. They then require that refused input leaves that state untouched,
 * and that accepted input stays in range and survives a save-and-reload round trip.
 */
#include "FuzzEntryPoints.h"

#include "engine/OrvantAudioProcessor.h"
#include "engine/PresetManager.h"
#include "views/spectrum/ReferenceCurve.h"

namespace orvanta::fuzz
{
namespace
{
struct Rig
{
    Rig()
    {
        folder.createDirectory();
        processor.getStateInformation (baseline);
    }
    ~Rig() { folder.deleteRecursively(); }

    // A new Uuid in the name gives each rig its own folder, which the destructor removes with
    // everything written into it.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("orvanta-fuzz-" + juce::Uuid().toString());
    OrvantAudioProcessor processor;
    juce::MemoryBlock baseline; // a fresh processor's state; every run starts from it
    bool changed = true;        // the last run left another state: restore the baseline first

    // Refused inputs are checked to leave the state alone, so only accepted ones need the restore.
    const juce::MemoryBlock& startFromBaseline()
    {
        if (changed)
        {
            processor.setStateInformation (baseline.getData(), (int) baseline.getSize());
            // The state is read back after the restore, not taken from the baseline bytes, so
            // callers compare against what getStateInformation actually produces for it.
            processor.getStateInformation (restored);
            changed = false;
        }
        return restored;
    }

private:
    juce::MemoryBlock restored;

public:
    // Members initialise in declaration order, so folder and processor exist before the store is
    // built from them.
    PresetManager presets { processor, processor.apvts, folder.getChildFile ("module/bin/module.so"), folder };
    ReferenceCurve curve;
};

std::unique_ptr<Rig>& rig()
{
    // A function-local pointer, so initialise can create the rig on demand and shutdown can
    // destroy it explicitly.
    static std::unique_ptr<Rig> r;
    return r;
}

juce::MemoryBlock stateOf (OrvantAudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

juce::String textOf (const juce::MemoryBlock& m)
{
    // Skips the first 8 bytes and the final byte and decodes the rest as UTF-8; a 20-byte blob
    // gives the 11 bytes from offset 8, and 8 bytes or fewer give an empty string.
    return m.getSize() > 8 ? juce::String::fromUTF8 (static_cast<const char*> (m.getData()) + 8, (int) m.getSize() - 9)
                           : juce::String();
}

juce::Array<float> parameterValues (OrvantAudioProcessor& p)
{
    juce::Array<float> values;
    for (auto* param : p.getParameters())
        values.add (param->getValue());
    return values;
}

bool within (double v, double lo, double hi) { return v >= lo && v <= hi; } // false for NaN

// Every parameter inside its range, every layout value inside what a restore accepts.
juce::String checkRanges (OrvantAudioProcessor& p)
{
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        const auto v = param->getValue();
        // A parameter that is not a RangedAudioParameter is reported the same way as one whose
        // normalised value leaves 0 to 1.
        if (ranged == nullptr || ! within (v, 0.0, 1.0))
            return "parameter out of range: " + juce::String (v);
        const auto& range = ranged->getNormalisableRange();
        const auto plain = ranged->convertFrom0to1 (v);
        if (! within (plain, range.start, range.end))
            return "parameter " + ranged->getParameterID() + " out of range: " + juce::String (plain);
    }
    if (! within (p.uiW, 1200, 3200) || ! within (p.uiH, 620, 2000) || ! within (p.uiMeterW, 150, 480)
        || ! within (p.uiFracSpec, 0.25f, 0.8f) || ! within (p.uiFracScope, 0.2f, 0.8f) || ! within (p.uiFracSg, 0.2f, 0.8f)
        || ! within (p.uiCompact, 0, 1))
        return "layout value out of range";
    return {};
}

juce::String runState (Rig& r, const uint8_t* data, size_t size)
{
    auto& p = r.processor;
    const auto& before = r.startFromBaseline();

    // Acceptance is judged by decoding the blob on its own, before the processor sees it.
    const bool accepted = OrvantAudioProcessor::decodeStateBlob (data, (int) size) != nullptr;
    p.setStateInformation (data, (int) size);
    const auto loaded = stateOf (p);
    if (! accepted)
        return loaded == before ? juce::String() : "a refused blob changed the state";
    r.changed = true;

    if (auto failure = checkRanges (p); failure.isNotEmpty())
        return failure;
    // The processor must accept the blob it just produced, and loading that blob must give the
    // same bytes back, so saved state is a fixed point.
    if (OrvantAudioProcessor::decodeStateBlob (loaded.getData(), (int) loaded.getSize()) == nullptr)
        return "the processor refuses its own blob: " + textOf (loaded);

    p.setStateInformation (loaded.getData(), (int) loaded.getSize());
    const auto reloaded = stateOf (p);
    if (reloaded != loaded)
        return "round trip changed the state:\n" + textOf (loaded) + "\n" + textOf (reloaded);
    return {};
}

juce::String runPreset (Rig& r, const uint8_t* data, size_t size)
{
    auto& p = r.processor;
    const auto& before = r.startFromBaseline();

    const auto folder = r.presets.getPresetFolder();
    // A failed write of an empty input is not reported; the load below then decides the outcome.
    if (! folder.getChildFile ("fuzz.xml").replaceWithData (data, size) && size > 0)
        return "cannot write the preset file";

    if (! r.presets.loadUserPreset ("fuzz"))
        return stateOf (p) == before ? juce::String() : "a refused preset changed the state";
    r.changed = true;
    if (auto failure = checkRanges (p); failure.isNotEmpty())
        return failure;

    // Round trip: save the loaded preset as again.xml, load it, compare every parameter value,
    // then save again and require identical file text.
    const auto values = parameterValues (p);
    const auto saved = folder.getChildFile ("again.xml");
    r.presets.saveUserPreset ("again");
    const auto first = saved.loadFileAsString();
    if (! r.presets.loadUserPreset ("again"))
        return "the store refuses its own preset: " + first;
    if (parameterValues (p) != values)
        return "round trip changed a parameter";
    r.presets.saveUserPreset ("again");
    if (saved.loadFileAsString() != first)
        return "round trip changed the preset file:\n" + first + "\n" + saved.loadFileAsString();
    return {};
}

juce::String runAudio (Rig& r, const uint8_t* data, size_t size)
{
    static const char* const extensions[] = { "wav", "aif", "aiff", "flac", "mp3", "ogg", "aifc" };
    if (size == 0)
        return {};

    // The first byte picks the extension, e.g. 9 % 7 = 2 gives fuzz.aiff, and the remaining bytes
    // are the file's content.
    const auto file = r.folder.getChildFile (juce::String ("fuzz.") + extensions[data[0] % 7]);
    if (! file.replaceWithData (data + 1, size - 1) && size > 1)
        return "cannot write the audio file";

    auto& curve = r.curve;
    // Resetting to the pink factory curve before each load gives a known state that a refused file
    // must leave alone: same points, still valid, named Pink.
    curve.setFactory (ReferenceCurve::pink);
    const auto before = curve.points;
    const bool loaded = curve.loadFromAudioFile (file);
    // The file is removed before the checks, so an early return leaves nothing behind for the next
    // run.
    file.deleteFile();

    if (! loaded)
        return curve.points == before && curve.valid && curve.name == "Pink" ? juce::String()
                                                                              : "a refused file changed the curve";
    if (! curve.valid || curve.name != "fuzz")
        return "loaded curve not valid or misnamed";
    // An accepted curve is named after the file stem, and every point must be finite and not below
    // -120.
    for (const auto v : curve.points)
        if (! std::isfinite (v) || v < -120.0f)
            return "curve point out of range: " + juce::String (v);
    return {};
}
} // namespace

const char* targetName (Target target)
{
    switch (target)
    {
        case Target::state: return "state";
        case Target::preset: return "preset";
        case Target::audio: return "audio";
    }
    return "";
}

void initialise()
{
    if (rig() == nullptr)
        rig() = std::make_unique<Rig>();
}

void shutdown()
{
    rig().reset();
}

juce::String run (Target target, const uint8_t* data, size_t size)
{
    // Creates the rig if needed, so run also works without a prior initialise.
    initialise();
    switch (target)
    {
        case Target::state: return runState (*rig(), data, size);
        case Target::preset: return runPreset (*rig(), data, size);
        case Target::audio: return runAudio (*rig(), data, size);
    }
    return {};
}
} // namespace orvanta::fuzz
