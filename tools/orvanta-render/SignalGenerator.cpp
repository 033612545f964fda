/*
 * Builds synthetic stereo test signals from a text description and renders them sample by sample.
 * create splits the description at the first colon into a signal name and a comma-separated list
 * of key=value settings. It seeds a parameter map with that signal's defaults, so only those keys
 * are accepted, and it fills a generator with tones and a noise gain. render sums the tones at a
 * running sample clock and adds separate noise draws to the left and right channels, so successive
 * calls continue the same waveform.
 */
#include "SignalGenerator.h"

#include <cmath>

namespace
{
using Params = std::map<juce::String, double>;

// Converts a level in dB to a linear gain: 0 dB gives 1.0 and -12 dB gives about 0.251.
double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

// Parses "k=v,k=v" into params, accepting only the given keys (with their defaults already in params).
bool parseParams (const juce::String& text, Params& params, juce::String& error)
{
    for (auto item : juce::StringArray::fromTokens (text, ",", ""))
    {
        item = item.trim();
        // Empty items are skipped, so a trailing comma or ",," is accepted.
        if (item.isEmpty())
            continue;
        const auto key = item.upToFirstOccurrenceOf ("=", false, false).trim().toLowerCase();
        const auto value = item.fromFirstOccurrenceOf ("=", false, false).trim();
        // An item must contain '=' and name a key already in params; "silence" has no keys, so any
        // setting given to it is rejected, with an empty allowed list.
        if (params.count (key) == 0 || ! item.containsChar ('='))
        {
            juce::StringArray allowed;
            for (const auto& p : params)
                allowed.add (p.first);
            error = "unknown signal parameter '" + item + "' (allowed: " + allowed.joinIntoString (", ") + ")";
            return false;
        }
        // The value of tones is a "/"-separated list, not a number, so it is left for tonesText
        // and its numeric default stays untouched.
        if (key == "tones")
            continue; // list, read by the caller
        // Only a character check is made before conversion, so exponent forms like "1e3" are
        // accepted and read as 1000.
        if (! value.containsOnly ("0123456789.-+eE") || value.isEmpty())
        {
            error = "signal parameter '" + key + "' needs a number, got '" + value + "'";
            return false;
        }
        params[key] = value.getDoubleValue();
    }
    return true;
}

juce::String tonesText (const juce::String& text)
{
    // Returns the text after the first "tones=" item, e.g. "pink=-30,tones=200/3000" gives
    // "200/3000"; tone frequencies are separated by "/" because "," already separates the items.
    for (auto item : juce::StringArray::fromTokens (text, ",", ""))
        if (item.trim().startsWithIgnoreCase ("tones="))
            return item.fromFirstOccurrenceOf ("=", false, false).trim();
    return {};
}
} // namespace

juce::String SignalGenerator::usage()
{
    return "  silence\n"
           "  sine[:freq=937.5,level=0,phasel=0,phaser=0]   phases in degrees per channel\n"
           "  left[:freq=937.5,level=0]                      sine on the left channel only\n"
           "  antiphase[:freq=937.5,level=0]                 right = -left\n"
           "  square[:freq=937.5,level=0]                    full-scale square at level 0\n"
           "  pink[:level=-12,seed=1]   white[:level=-12,seed=1]   (noise level is RMS dBFS)\n"
           "  mix[:pink=-24,tones=100/1000/5000,tone=-12,seed=1]   pink noise plus tones\n"
           "  937.5 Hz is centred on a bin for every FFT size at 48 kHz.\n";
}

SignalGenerator::SignalGenerator (Kind k, double rate, unsigned seed) : kind (k), sampleRate (rate), rng (seed) {}

std::unique_ptr<SignalGenerator> SignalGenerator::create (const juce::String& description, double rate,
                                                          juce::String& error)
{
    // Without a colon, the whole description is the name and args is empty, so every default
    // applies.
    const auto name = description.upToFirstOccurrenceOf (":", false, false).trim().toLowerCase();
    const auto args = description.fromFirstOccurrenceOf (":", false, false);

    Params params;
    const bool toneSignal = name == "sine" || name == "left" || name == "antiphase" || name == "square";
    if (toneSignal)
        params = { { "freq", 937.5 }, { "level", 0.0 } };
    if (name == "sine")
        params.insert ({ { "phasel", 0.0 }, { "phaser", 0.0 } });
    if (name == "pink" || name == "white")
        params = { { "level", -12.0 }, { "seed", 1.0 } };
    if (name == "mix")
        params = { { "pink", -24.0 }, { "tones", 0.0 }, { "tone", -12.0 }, { "seed", 1.0 } };

    if (! toneSignal && name != "silence" && name != "pink" && name != "white" && name != "mix")
    {
        error = "unknown signal '" + name + "'";
        return nullptr;
    }
    if (! parseParams (args, params, error))
        return nullptr;

    // Only the noise signals and mix have a seed key; the tone signals use 1, and a negative seed
    // is clamped to 0 before the cast.
    const auto seed = (unsigned) std::max (0.0, params.count ("seed") ? params["seed"] : 1.0);
    // sine, left and antiphase all become Kind::tones; they differ only in the right channel's
    // phase and the rightSilent flag set below.
    const Kind kind = name == "silence" ? Kind::silence
                    : name == "square"  ? Kind::square
                    : name == "pink"    ? Kind::pink
                    : name == "white"   ? Kind::white
                    : name == "mix"     ? Kind::mix
                                        : Kind::tones;
    std::unique_ptr<SignalGenerator> g (new SignalGenerator (kind, rate, seed));

    if (toneSignal)
    {
        const double f = params["freq"];
        // At 48 kHz the frequency must be strictly between 0 and 24000 Hz.
        if (! (f > 0.0 && f < rate / 2.0))
        {
            error = "signal frequency must lie between 0 and " + juce::String (rate / 2.0) + " Hz";
            return nullptr;
        }
        const double pl = params.count ("phasel") ? params["phasel"] : 0.0;
        // antiphase has no phase keys, so pl is 0 and the right phase is 180 degrees, making right
        // = -left; left uses phase 0 on both channels and relies on rightSilent instead.
        const double pr = name == "antiphase" ? pl + 180.0 : params.count ("phaser") ? params["phaser"] : 0.0;
        g->tones.push_back ({ f, dbToGain (params["level"]), juce::degreesToRadians (pl), juce::degreesToRadians (pr) });
        g->rightSilent = name == "left";
    }
    if (kind == Kind::pink || kind == Kind::white)
        g->noiseGain = (float) dbToGain (params["level"]);
    if (kind == Kind::mix)
    {
        g->noiseGain = (float) dbToGain (params["pink"]);
        auto list = tonesText (args);
        // With no tones item, or an empty one, mix uses three tones at 100, 1000 and 5000 Hz, each
        // at the tone level.
        if (list.isEmpty())
            list = "100/1000/5000";
        for (const auto& t : juce::StringArray::fromTokens (list, "/", ""))
        {
            const double f = t.getDoubleValue();
            // A token that is not a number reads as 0 and is rejected here, as is one at or above
            // the Nyquist frequency.
            if (! (f > 0.0 && f < rate / 2.0))
            {
                error = "tone frequency '" + t + "' must lie between 0 and " + juce::String (rate / 2.0) + " Hz";
                return nullptr;
            }
            g->tones.push_back ({ f, dbToGain (params["tone"]), 0.0, 0.0 });
        }
    }
    return g;
}

float SignalGenerator::nextWhite()
{
    return gauss (rng); // unit RMS
}

float SignalGenerator::nextPink()
{
    // Paul Kellet's filter: -3 dB per octave from white noise; the scale gives unit RMS (measured).
    return pinkFilter.next (nextWhite()) * 0.328f;
}

float SignalGenerator::squareAt (double phase) const
{
    // Gives +1 for the first half of each cycle and -1 for the second, so a tone at 0 dB swings
    // between full scale -1 and +1.
    return std::sin (phase) >= 0.0 ? 1.0f : -1.0f;
}

void SignalGenerator::render (float* left, float* right, int n)
{
    // time is never reset, so a tone's phase carries on from one call to the next.
    for (int i = 0; i < n; ++i, time += 1.0)
    {
        double l = 0.0, r = 0.0;
        for (const auto& t : tones)
        {
            // The phase comes from the absolute sample count rather than an accumulator: at 937.5
            // Hz and 48 kHz, one cycle spans 48000 / 937.5 = 51.2 samples.
            const double w = juce::MathConstants<double>::twoPi * t.frequency * time / sampleRate;
            if (kind == Kind::square)
            {
                l += t.amplitude * squareAt (w + t.phaseLeft);
                r += t.amplitude * squareAt (w + t.phaseRight);
            }
            else
            {
                l += t.amplitude * std::sin (w + t.phaseLeft);
                r += t.amplitude * std::sin (w + t.phaseRight);
            }
        }
        if (kind == Kind::pink || kind == Kind::mix)
        {
            // Left and right take successive values from the same pink filter, so the two channels
            // get different noise samples.
            l += noiseGain * nextPink();
            r += noiseGain * nextPink();
        }
        else if (kind == Kind::white)
        {
            l += noiseGain * nextWhite();
            r += noiseGain * nextWhite();
        }
        left[i] = (float) l;
        // The right channel is still computed and then dropped, which happens only for the "left"
        // signal.
        right[i] = rightSilent ? 0.0f : (float) r;
    }
}
