// orvanta-render: draws a view offscreen into a PNG, no display needed. It feeds the real processor a
// synthetic signal (800 samples per frame at 48 kHz), updates the view once per frame and paints once.
#include <iostream>

#include "RenderOptions.h"
#include "SignalGenerator.h"
#include "ViewRegistry.h"
#include "engine/PresetManager.h"
#include "views/style/CurrentTheme.h"

namespace
{
// Renders one view of the real processor into a PNG without a display. Options and the signal
// generator are checked before JUCE's GUI starts; then the processor is built and prepared, --set
// values and the theme are applied, and the view is created. Each frame feeds 800 samples through
// processBlock and updates the view. Hover follows the last frame, then a single paint is encoded
// to the output file. Exit code 0 means written, 2 bad input, 1 an unwritable file.
constexpr double sampleRate = 48000.0;
// 800 samples at 48 kHz is 1/60 s, one display frame at 60 per second; it is also the block size
// the processor is prepared with.
constexpr int samplesPerFrame = 800;

// Only code 2, the default for bad input, adds the --help hint.
int fail (const juce::String& message, int code = 2)
{
    std::cerr << "orvanta-render: " << message << "\n";
    if (code == 2)
        std::cerr << "(--help lists the options)\n";
    return code;
}

// The editor's layout values (read when the editor is built), as saved with the state.
bool applyLayoutValue (OrvantAudioProcessor& p, const juce::String& id, const juce::String& text)
{
    // Values are read as floats and integer fields truncate, so "900.7" sets uiW to 900;
    // non-numeric text reads as 0.
    const float v = text.getFloatValue();
    if (id == StateKeys::uiW)             p.uiW = (int) v;
    else if (id == StateKeys::uiH)        p.uiH = (int) v;
    else if (id == StateKeys::uiMeterW)   p.uiMeterW = (int) v;
    else if (id == StateKeys::uiFracSpec) p.uiFracSpec = v;
    else if (id == StateKeys::uiFracScope) p.uiFracScope = v;
    else if (id == StateKeys::uiFracSg)   p.uiFracSg = v;
    else if (id == StateKeys::uiCompact)  p.uiCompact = (int) v;
    else return false;
    return true;
}

// Plain value of "id=value": a number, or on/off/true/false for switches; or a layout value.
bool applySet (OrvantAudioProcessor& p, const juce::String& id, const juce::String& text, juce::String& error)
{
    // Layout ids are tried first and skip the range check that parameters get below.
    if (applyLayoutValue (p, id, text))
        return true;
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.apvts.getParameter (id));
    if (param == nullptr)
    {
        error = "unknown parameter id '" + id + "'";
        return false;
    }

    float value = 0.0f;
    // Anything but a switch word must contain only digits, point, signs and 'e': "1e3" passes,
    // "12dB" fails.
    const auto t = text.toLowerCase();
    if (t == "on" || t == "true")
        value = 1.0f;
    else if (t == "off" || t == "false")
        value = 0.0f;
    else if (t.isNotEmpty() && t.containsOnly ("0123456789.-+e"))
        value = t.getFloatValue();
    else
    {
        error = "parameter '" + id + "' needs a number, got '" + text + "'";
        return false;
    }

    const auto range = param->getNormalisableRange();
    // The plain value is checked against the range's ends: a -24..24 parameter given 30 is
    // rejected, with both ends in the message.
    if (value < range.start || value > range.end)
    {
        error = "parameter '" + id + "' takes " + juce::String (range.start) + " to " + juce::String (range.end)
              + ", got " + text;
        return false;
    }
    param->setValueNotifyingHost (param->convertTo0to1 (value));
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    RenderOptions options;
    juce::String error;
    if (! parseRenderOptions (args, options, error))
        return fail (error);
    if (options.help)
    {
        std::cout << renderUsage();
        return 0;
    }

    auto signal = SignalGenerator::create (options.signal, sampleRate, error);
    if (signal == nullptr)
        return fail (error);

    juce::ScopedJuceInitialiser_GUI juceInit;

    // Presets come from a folder of the renderer's own, never from beside the build or the user's.
    const auto presetRoot = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvanta-render");
    // The override is set before the processor is constructed a few steps below.
    PresetManager::locationOverride() = PresetManager::Locations { presetRoot.getChildFile ("bin/orvanta-render"),
                                                                   presetRoot.getChildFile ("config") };

    // The wrapper type is read at construction, so it is set just before and reset to Undefined
    // straight after.
    if (options.standalone)
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    OrvantAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.prepareToPlay (sampleRate, samplesPerFrame);
    // Sets apply in option order; the first failure ends the run with code 2.
    for (const auto& [id, value] : options.sets)
        if (! applySet (processor, id, value, error))
            return fail (error);

    if (options.theme >= 0)
    {
        CurrentTheme::apply (getThemePalette (options.theme));
        applySet (processor, ParamIds::theme, juce::String (options.theme), error);
    }

    const auto& registered = renderableViews().at (options.view);
    auto target = registered.create (processor);
    auto& view = target->component();
    // A width or height of 0 or less keeps the view's registered default.
    view.setSize (options.width > 0 ? options.width : registered.defaultWidth,
                  options.height > 0 ? options.height : registered.defaultHeight);
    view.setVisible (true);

    // One stereo buffer is reused; the generator refills both channels before each block.
    juce::AudioBuffer<float> buffer (2, samplesPerFrame);
    juce::MidiBuffer midi;
    for (int frame = 0; frame < options.frames; ++frame)
    {
        signal->render (buffer.getWritePointer (0), buffer.getWritePointer (1), samplesPerFrame);
        processor.processBlock (buffer, midi);
        target->update();
    }
    // Hover follows the last update so the paint shows it.
    if (options.hover)
        target->hover (*options.hover);

    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
    }

    // A relative --out resolves against the working directory; an existing file is deleted first
    // since FileOutputStream appends to it.
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (options.out);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return fail ("cannot write '" + out.getFullPathName() + "'", 1);

    std::cout << "wrote " << out.getFullPathName() << " (" << view.getWidth() << "x" << view.getHeight() << ", "
              << options.frames << " frames)\n";
    return 0;
}
