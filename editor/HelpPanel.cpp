/*
 * Builds the quick guide's text once, when the panel is constructed, into a single multi-line
 * TextEditor. A title, an introduction and a fixed table of sections are appended in order. Before
 * each insert the editor's current font is switched, larger and bold for headings and regular for
 * bodies, and each insert takes the font and text colour current at that moment. Once filled, the
 * editor is made read-only, its caret is hidden and it is scrolled to the top. paint lays a faint
 * sheen over the panel, and resized keeps the editor inside a fixed margin.
 */
#include "editor/HelpPanel.h"

#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

namespace
{
// One guide entry: a heading line and its body text. Both point at string literals, so the table
// needs no ownership.
struct GuideSection
{
    const char* heading;
    const char* body;
};

const char* const guideTitle = "ORVANTA - QUICK GUIDE";

const char* const guideIntroduction =
    "An all-in-one analyzer: spectrum, oscilloscope, goniometer and a full loudness meter. The gear icon "
    "(top-right of the header) holds the settings of every panel, one page each. Drag the splitters between "
    "panels to resize. The header sets presets, reset, and the channel you view/hear; the loudness target box "
    "sits in the loudness panel.";

// fillGuide walks this array from first to last, so the order here is the order on screen. A new
// section needs only a new entry.
const GuideSection guideSections[] = {
    { "SPECTRUM",
      "Real-time frequency analyzer (log frequency across, dB up).\n"
      "- Tilt: slopes the display (2-3 dB/oct makes a full mix look roughly flat).\n"
      "- Bands: 0 = smooth line; higher = that many bars.\n"
      "- Range/Smoothing: vertical dB span and how much the curve is averaged.\n"
      "- Freq color: rainbow by pitch (bass=red ... treble=violet).\n"
      "- History line: a faint line that holds recent peaks and falls slowly.\n"
      "- Piano keys: the little keyboard toggle (bottom-left) maps notes to frequency.\n"
      "- Hover anywhere to read the exact Hz / dB / musical note." },
    { "REFERENCE CURVE",
      "A target spectrum to compare your mix against (shown as a ghost line).\n"
      "- Pink / Natural / Master: built-in ideal target shapes.\n"
      "- Capture: snapshots your CURRENT live spectrum and freezes it - great for A/B'ing one section against "
      "another, or grabbing a reference track as it plays.\n"
      "- Drag an audio file onto the spectrum: Orvanta analyzes the whole file and uses its average spectrum as "
      "the reference (drop a song you want to match).\n"
      "- Ref difference: shows the live-minus-reference gap around a centre line." },
    { "SPECTROGRAM",
      "Turn on in the gear's SPEC page. Time scrolls left-to-right, frequency is vertical, color = energy. Scale "
      "(Log/Linear/Mel), Color palette, Floor and Bias tune it. Freeze holds the current image." },
    { "OSCILLOSCOPE",
      "The waveform over time.\n"
      "- Time: the window length (like a scope's time/div).\n"
      "- Zoom: extra horizontal magnify on top of Time.\n"
      "- Freeze: pause to study a moment.\n"
      "- Color: Static / Multi-Band (RGB by band) / Color Map / Spectral (by pitch).\n"
      "- Mirror, Anti-flicker, Peak history, Free scroll refine the look." },
    { "GONIOMETER",
      "Stereo field / phase scope.\n"
      "- A tall vertical shape = mono/centred; a wide 45-degree lean = one-sided.\n"
      "- Modes: Lissajous (classic) / Polar Sample / Polar Level.\n"
      "- Correlation meter below: +1 mono-compatible, 0 wide, -1 out of phase." },
    { "LEVELS & LOUDNESS",
      "- VU: analog-style needle (0 VU = the VU ref you set in dBFS).\n"
      "- PK / RMS / DYN: peak, average, and crest (peak-minus-RMS) per channel.\n"
      "- LUFS M/S/I: Momentary / Short-term / Integrated loudness (ITU-R BS.1770-4).\n"
      "- TP: True Peak (dBTP). LRA: loudness range. PLR/PSR: peak-to-loudness ratios.\n"
      "- Target (the box in the loudness panel): pick a platform (Spotify -14, etc.) - bars go red when over.\n"
      "- Scale: Normal or K-System (K-20/14/12) shifts the bar 0 to -20/-14/-12 dBFS. The VU needle keeps its "
      "own separate reference." },
    { "SYSTEM AUDIO (STANDALONE)",
      "In the standalone app, the SYSTEM button (header) analyzes whatever the PC is playing - YouTube, Spotify, "
      "anything - by tapping the system default output. It is ON by default: just launch and play something. "
      "Turn it OFF to analyze an input device instead (Options > Audio/MIDI Settings...). Switching it OFF clears "
      "the loudness statistics (integrated, LRA, true peak, maxima); switching it ON keeps them unless the sample "
      "rate changes - press RESET for a clean start. Inside a DAW this button is hidden - the track feeds Orvanta "
      "directly." },
    { "FOCUS / GAIN / DIM",
      "- Focus (header): zoom every analyzer into one band - Low (<200 Hz), Mid (200-2k) or High (>2k). The "
      "spectrum zooms its axis; scope, goniometer and level bars show only that band. Audio output and LUFS are "
      "NOT affected.\n"
      "- IN knob: input trim (-6..+6 dB) - feeds the meters AND the output.\n"
      "- OUT knob + DIM: monitoring level after the meters - never changes readings." },
    { "CHANNEL / PRESETS / THEMES",
      "- Channel (Stereo/Mid/Side/L/R): sets both what you SEE and what you HEAR.\n"
      "- Presets: factory looks + your saved snapshots ('Save current...').\n"
      "- Gear (header): theme + flat color on its MAIN page; the other pages hold each panel's options." },
};
} // namespace

HelpPanel::HelpPanel()
{
    addAndMakeVisible (editor);
    editor.setMultiLine (true);
    editor.setScrollbarsShown (true);
    editor.setPopupMenuEnabled (false);
    // A default juce::Colour is fully transparent, so the editor paints no box or outline and the
    // panel's own paint shows through.
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour());
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour());
    // Taken once: a theme change while the guide is open does not recolour it.
    editor.setColour (juce::TextEditor::textColourId, CurrentTheme::text);
    fillGuide();
    // Made read-only only after the text is in, so the user cannot edit the guide that fillGuide
    // has just built.
    editor.setReadOnly (true);
    editor.setCaretVisible (false);
    editor.moveCaretToTop (false);
    // The call-out sizes itself to its content, so this sets the box's size. Text taller than the
    // 496 px left inside the margins scrolls.
    setSize (540, 520);
}

// A heading is preceded by a newline except on an empty editor. The title therefore sits on the
// first line, and each later heading leaves one blank line after the body before it: "intro\n" +
// "\nSPECTRUM\n".
void HelpPanel::appendHeading (const juce::String& text)
{
    editor.setFont (viewFont (15.5f, true));
    editor.insertTextAtCaret ((editor.isEmpty() ? juce::String() : juce::String ("\n")) + text + "\n");
}

// Ends with a single newline. The blank line between sections comes from the next heading, not
// from here.
void HelpPanel::appendBody (const juce::String& text)
{
    editor.setFont (viewFont (13.0f));
    editor.insertTextAtCaret (text + "\n");
}

// Each insert goes at the caret, which then moves past the new text, so these calls append in
// sequence. Setting the caret back to 0 leaves the view on the title.
void HelpPanel::fillGuide()
{
    appendHeading (guideTitle);
    appendBody (guideIntroduction);
    for (const auto& section : guideSections)
    {
        appendHeading (section.heading);
        appendBody (section.body);
    }
    editor.setCaretPosition (0);
}

void HelpPanel::paint (juce::Graphics& g)
{
    // White at alpha 10 of 255 at the top, fading to transparent at 40 % of the height. For a 520
    // px panel the fade ends at y = 208.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 10), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f,
                                             0.4f * (float) getHeight(), false));
    g.fillAll();
}

void HelpPanel::resized()
{
    // Inset 14 px left and right and 12 px top and bottom. jmax keeps the width and height at zero
    // rather than negative when the panel is smaller than 28 × 24.
    editor.setBounds (14, 12, juce::jmax (getWidth() - 28, 0), juce::jmax (getHeight() - 24, 0));
}
