/*
 * Builds the plugin's parameter layout: every control is added once, with its id, display name,
 * range, step and default, through three small helpers for float, bool and choice parameters. The
 * processor calls createParameterLayout to set up its parameter tree. Preset code elsewhere refers
 * to choice items by index, so the order of each choice list is part of the stored state.
 */
#include "engine/OrvantAudioProcessor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Every parameter id carries version hint 1, so hosts see the same ids as long as this number
// stays unchanged.
juce::ParameterID pid (const char* id) { return { id, 1 }; }

// A centre of zero, the default, leaves the range linear; only a positive centre bends it.
void addFloat (Layout& l, const char* id, const char* name, float lo, float hi, float step, float def, float centre = 0.0f)
{
    juce::NormalisableRange<float> range (lo, hi, step);
    // The skew puts the centre value at mid-travel. For Scope Time (10 to 5000 ms, centre 500),
    // normalised 0.5 maps to 500 ms rather than about 2505 ms.
    if (centre > 0.0f)
        range.setSkewForCentre (centre);
    l.add (std::make_unique<juce::AudioParameterFloat> (pid (id), name, range, def));
}

void addBool (Layout& l, const char* id, const char* name, bool def)
{
    l.add (std::make_unique<juce::AudioParameterBool> (pid (id), name, def));
}

void addChoice (Layout& l, const char* id, const char* name, const juce::StringArray& choices, int def)
{
    l.add (std::make_unique<juce::AudioParameterChoice> (pid (id), name, choices, def));
}

// Both the spectrogram and the scope map choices use this one list, so an item index means the
// same map in both.
const juce::StringArray colourMaps { "Classic", "Magma", "Ice", "Fire", "Aurora", "Mono" };
} // namespace

// Creates a fresh layout on each call. The FFT Size default, index 5, is "16384".
juce::AudioProcessorValueTreeState::ParameterLayout OrvantAudioProcessor::createParameterLayout()
{
    using namespace ParamIds;
    Layout l;

    // Spectrum
    addChoice (l, fftSize, "FFT Size", { "512", "1024", "2048", "4096", "8192", "16384", "32768" }, 5);
    addFloat (l, tilt, "Tilt", 0.0f, 6.0f, 0.1f, 2.0f);
    addFloat (l, specSmooth, "Smoothing", 0.0f, 0.95f, 0.01f, 0.3f);
    // With step 6 from 48 the legal values are 48, 54, … 132, fifteen in all; the default 90 is 48
    // + 7 × 6.
    addFloat (l, specRange, "Spectrum Range", 48.0f, 132.0f, 6.0f, 90.0f);
    // Added directly because no helper builds an integer parameter: whole bands from 0 to 320,
    // default 0.
    l.add (std::make_unique<juce::AudioParameterInt> (pid (specBands), "Bands", 0, 320, 0));
    addBool (l, specFreqColor, "Spectrum Freq Colour", true);
    addBool (l, specHistory, "Spectrum History", true);
    addBool (l, specPiano, "Spectrum Piano", false);
    // Presets select these items by index, for example 3 for "Master".
    addChoice (l, specRefFactory, "Reference Curve", { "Off", "Pink", "Natural", "Master" }, 0);
    addBool (l, specRefDiff, "Reference Difference", false);

    // Spectrogram
    addBool (l, spectrogram, "Spectrogram", false);
    addChoice (l, sgScale, "Spectrogram Scale", { "Log", "Linear", "Mel" }, 0);
    addChoice (l, sgColour, "Spectrogram Colour", colourMaps, 0);
    addFloat (l, sgFloor, "Spectrogram Floor", -120.0f, -40.0f, 1.0f, -100.0f);
    addFloat (l, sgBias, "Spectrogram Bias", -1.0f, 1.0f, 0.01f, 0.0f);
    addBool (l, sgFreeze, "Spectrogram Freeze", false);
    addBool (l, sgSplit, "Spectrogram Split View", false);

    // Oscilloscope
    addFloat (l, scopeMs, "Scope Time", 10.0f, 5000.0f, 1.0f, 3000.0f, 500.0f);
    addBool (l, scopeFree, "Scope Free Run", false);
    addBool (l, scopeFreeze, "Scope Freeze", false);
    // Zoom centres on 1, so an unzoomed view sits at mid-travel between 0.25 and 4.
    addFloat (l, scopeZoom, "Scope Zoom", 0.25f, 4.0f, 0.01f, 1.0f, 1.0f);
    // The default, index 3, is "Spectral".
    addChoice (l, scopeColorMode, "Scope Colour", { "Static", "Multi-Band", "Color Map", "Spectral" }, 3);
    addChoice (l, scopeColorMap, "Scope Map", colourMaps, 0);
    addFloat (l, scopeBright, "Scope Brightness", 0.25f, 4.0f, 0.01f, 1.6f, 1.0f);
    addFloat (l, scopeAntiFlicker, "Scope Anti-Flicker", 0.0f, 1.0f, 0.01f, 0.35f);
    addBool (l, scopeMirror, "Scope Mirror", true);
    addBool (l, scopePeakHist, "Scope Peak History", false);

    // Goniometer
    addFloat (l, gonioGain, "Gonio Gain", 0.5f, 3.0f, 0.1f, 0.5f);
    // The default, index 1, is "Polar Sample".
    addChoice (l, gonioMode, "Gonio Mode", { "Lissajous", "Polar Sample", "Polar Level" }, 1);
    addBool (l, gonioGuides, "Gonio Guides", true);
    addBool (l, gonioNormalize, "Gonio Normalize", false);
    addFloat (l, gonioPersist, "Gonio Persistence", 0.0f, 1.0f, 0.01f, 0.55f);
    addChoice (l, gonioDetect, "Gonio Detection", { "Peak", "RMS", "Envelope" }, 0);
    addFloat (l, gonioDotSize, "Gonio Dot Size", 0.5f, 4.0f, 0.5f, 0.5f);

    // Monitoring, focus and metering
    addChoice (l, channelMode, "Channel", { "Stereo", "Mid", "Side", "Left", "Right" }, 0);
    addChoice (l, focus, "Focus", { "Full", "Low", "Mid", "High" }, 0);
    // Presets pick targets by position: 1 is Spotify, 7 "Club / DJ", 8 "EBU R128".
    addChoice (l, loudTarget, "Loudness Target",
               { "Off", "Spotify", "YouTube", "Apple Music", "Tidal", "Amazon", "Deezer", "Club / DJ", "EBU R128", "ATSC A/85" }, 0);
    addFloat (l, meterSpeed, "Meter Speed", 0.0f, 1.0f, 0.01f, 0.5f);
    addFloat (l, vuRef, "VU Reference", -24.0f, -6.0f, 1.0f, -6.0f);
    addChoice (l, meterScale, "Meter Scale", { "Normal", "K-20", "K-14", "K-12" }, 0);
    addFloat (l, inputGain, "Input Gain", -6.0f, 6.0f, 0.1f, 0.0f);
    addFloat (l, outputGain, "Output Gain", -6.0f, 6.0f, 0.1f, 0.0f);
    addBool (l, dim, "Dim", false);
    addFloat (l, dimAmount, "Dim Amount", 3.0f, 30.0f, 0.5f, 6.0f);
    addBool (l, staticColor, "Static Colour", false);
    addChoice (l, theme, "Theme", { "Modern RGB", "Neon", "Retro", "Mono", "Vintage", "Light" }, 0);

    return l;
}
