/*
 * Checks the help panel's guide text against a golden copy, then its editor setup and painting.
 * Three tests pin the text: the title and introduction open it, each of the nine sections follows
 * the one before after exactly one empty line, and the whole text equals the golden pieces joined
 * together. Other tests fix the panel's size, the read-only scrolling editor, the text colour
 * taken from CurrentTheme when the panel is built, and the faint background gradient, measured on
 * images painted over black. The fixture resets CurrentTheme when each test ends, so colours a
 * test sets do not carry into the next one.
 */
#include <gtest/gtest.h>

#include "editor/EditorTestFixture.h"
#include "editor/HelpPanel.h"
#include "views/style/CurrentTheme.h"

namespace
{
// One guide section as the golden copy holds it: the body carries no trailing line feed, because
// the panel's text adds one after each body.
struct GuideSection
{
    const char* heading;
    const char* body;
};

// The guide as the user must read it, one entry per section.
const GuideSection golden[] = {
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

// Ends with a single line feed; each section then adds its own leading line feed, which gives the
// one empty line before every heading.
const juce::String goldenTop =
    "ORVANTA - QUICK GUIDE\n"
    "An all-in-one analyzer: spectrum, oscilloscope, goniometer and a full loudness meter. The gear icon "
    "(top-right of the header) holds the settings of every panel, one page each. Drag the splitters between "
    "panels to resize. The header sets presets, reset, and the channel you view/hear; the loudness target box "
    "sits in the loudness panel.\n";

// CurrentTheme is process-wide, and TextColourIsTakenWhenThePanelIsBuilt writes
// CurrentTheme::text, so the destructor puts it back for later tests.
struct HelpPanelTest : ::testing::Test
{
    ~HelpPanelTest() override { CurrentTheme::reset(); }
};

TEST_F (HelpPanelTest, OpensWithTitleThenIntroductionDirectly)
{
    HelpPanel panel;
    EXPECT_TRUE (panel.getTextEditor().getText().startsWith (goldenTop));
}

// The parameter is an index into golden, 0 to 8.
class GuideSectionText : public HelpPanelTest, public ::testing::WithParamInterface<int>
{
};

// Each heading follows the previous body after exactly one empty line, and its body follows it directly.
TEST_P (GuideSectionText, FollowsThePreviousSectionAfterOneEmptyLine)
{
    HelpPanel panel;
    const auto text = panel.getTextEditor().getText();
    const int i = GetParam();
    // Section 0 follows the introduction, so only the intro's last sentence is used, without its
    // line feed. For i = 0 the search is "sits in the loudness panel.\n\nSPECTRUM\nReal-time
    // frequency analyzer...".
    const juce::String previousEnd = i == 0 ? juce::String ("sits in the loudness panel.") : juce::String (golden[i - 1].body);
    const juce::String block = previousEnd + "\n\n" + golden[i].heading + "\n" + golden[i].body + "\n";
    const int at = text.indexOf (block);
    ASSERT_GE (at, 0) << golden[i].heading;
    // Index 8 is the last section: its block must reach the very end of the text, so nothing may
    // follow the final body and its line feed.
    if (i == 8)
    {
        EXPECT_EQ (at + block.length(), text.length()) << "the guide ends with the last body and one line feed";
    }
}

// Test names keep only the heading's capital letters, so "LEVELS & LOUDNESS" becomes
// LEVELSLOUDNESS and "SYSTEM AUDIO (STANDALONE)" becomes SYSTEMAUDIOSTANDALONE, which are valid
// test names.
INSTANTIATE_TEST_SUITE_P (Sections, GuideSectionText, ::testing::Range (0, 9),
                          [] (const auto& info)
                          { return juce::String (golden[info.param].heading).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString(); });

TEST_F (HelpPanelTest, WholeGuideIsTitleIntroAndNineSections)
{
    // The same joining as the section tests assume: the top, then for each section a line feed,
    // the heading, a line feed, the body and a line feed.
    juce::String expected = goldenTop;
    for (const auto& s : golden)
        expected << "\n" << s.heading << "\n" << s.body << "\n";
    HelpPanel panel;
    EXPECT_EQ (panel.getTextEditor().getText(), expected);
}

// The window has one gear (in the header), the target box in the loudness panel, and the standalone's
// options menu calls its item "Audio/MIDI Settings...".
TEST_F (HelpPanelTest, DescribesThisWindowsControls)
{
    HelpPanel panel;
    const auto text = panel.getTextEditor().getText();
    // Phrases that name controls this window does not have must be absent, while the matching
    // phrases below must be present.
    for (const char* gone : { "Every panel has a gear", "Each panel's gear", "Spectrum gear", "Target (header)",
                              "Options > Audio Settings)", "presets, loudness target" })
        EXPECT_FALSE (text.contains (gone)) << gone;
    for (const char* present : { "The gear icon (top-right of the header) holds the settings of every panel",
                                 "the loudness target box sits in the loudness panel",
                                 "Target (the box in the loudness panel)", "(Options > Audio/MIDI Settings...)",
                                 "Switching it OFF clears the loudness statistics" })
        EXPECT_TRUE (text.contains (present)) << present;
}

TEST_F (HelpPanelTest, ReadOnlyScrollingTextOpenAtTheTop)
{
    HelpPanel panel;
    const auto& ed = panel.getTextEditor();
    // The editor is inset 14 px left and right and 12 px top and bottom: 540 − 28 = 512 wide and
    // 520 − 24 = 496 high.
    EXPECT_EQ (panel.getWidth(), 540);
    EXPECT_EQ (panel.getHeight(), 520);
    EXPECT_EQ (ed.getBounds(), juce::Rectangle<int> (14, 12, 512, 496));
    EXPECT_TRUE (ed.isVisible());
    EXPECT_TRUE (ed.isReadOnly());
    EXPECT_TRUE (ed.isMultiLine());
    EXPECT_TRUE (ed.areScrollbarsShown());
    EXPECT_FALSE (ed.isPopupMenuEnabled());
    EXPECT_FALSE (ed.isCaretVisible());
    EXPECT_EQ (ed.getCaretPosition(), 0);
    EXPECT_TRUE (ed.getHighlightedRegion().isEmpty());
    // Shown scrollbars only matter if the text is taller than the view, so the guide must overflow
    // it.
    EXPECT_GT (ed.getTextHeight(), ed.getHeight()) << "longer than the view, so it scrolls";
    // Transparent background and outline let the panel's own gradient show through behind the
    // text.
    EXPECT_TRUE (ed.findColour (juce::TextEditor::backgroundColourId).isTransparent());
    EXPECT_TRUE (ed.findColour (juce::TextEditor::outlineColourId).isTransparent());
}

// Fills opaque black first, so the transparent parts of the panel read as black and colours can be
// compared channel by channel.
juce::Image paintOverBlack (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    c.paintEntireComponent (g, false);
    return image;
}

// Counts pixels of the text area close to a pure primary colour's channel.
int pixelsNear (const juce::Image& image, juce::Colour c)
{
    int n = 0;
    // Scans only inside the editor's top and bottom insets and from its left edge, stopping 40 px
    // short of the right edge.
    for (int y = 12; y < image.getHeight() - 12; ++y)
        for (int x = 14; x < image.getWidth() - 40; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Allows a difference of up to 3 in each channel, so anti-aliased glyph edges blended
            // with black do not count; only fully covered text pixels do.
            if (std::abs (p.getRed() - c.getRed()) <= 3 && std::abs (p.getGreen() - c.getGreen()) <= 3
                && std::abs (p.getBlue() - c.getBlue()) <= 3)
                ++n;
        }
    return n;
}

TEST_F (HelpPanelTest, TextColourIsTakenWhenThePanelIsBuilt)
{
    // Pure red and pure green cannot be mistaken for each other or for the black behind, so each
    // colour's pixels can be counted apart.
    const juce::Colour before (0xffff0000), after (0xff00ff00);
    CurrentTheme::text = before;
    HelpPanel first;
    // The change comes after the first panel is built, so that panel must keep the red it took at
    // construction.
    CurrentTheme::text = after;

    EXPECT_EQ (first.getTextEditor().findColour (juce::TextEditor::textColourId), before);
    const auto image = paintOverBlack (first);
    EXPECT_GT (pixelsNear (image, before), 50);
    EXPECT_EQ (pixelsNear (image, after), 0) << "a theme change does not recolour an open guide";

    HelpPanel second;
    // A panel built after the change takes the new colour.
    EXPECT_EQ (second.getTextEditor().findColour (juce::TextEditor::textColourId), after);
    EXPECT_GT (pixelsNear (paintOverBlack (second), after), 50);
}

TEST_F (HelpPanelTest, BackgroundIsAFaintTopGradientOnly)
{
    HelpPanel panel;
    const auto image = paintOverBlack (panel);
    // Red channel at x = 4, inside the left margin beside the editor: about 10 at the top and 5 at
    // y = 104. If 104 is halfway, the gradient reaches black near y = 208, so rows 300 and 519 lie
    // below it.
    EXPECT_NEAR (image.getPixelAt (4, 0).getRed(), 10, 2);
    EXPECT_NEAR (image.getPixelAt (4, 104).getRed(), 5, 2); // halfway down the gradient
    EXPECT_LE (image.getPixelAt (4, 300).getRed(), 1);
    EXPECT_LE (image.getPixelAt (4, 519).getRed(), 1);
}
} // namespace

namespace
{
// Adds nothing to EditorFixture; it only groups the header's tooltip tests under their own name.
class HeaderTooltips : public EditorFixture
{
};

// The standalone's options menu calls its item "Audio/MIDI Settings...".
TEST_F (HeaderTooltips, SystemButtonNamesTheStandalonesMenuItem)
{
    // Opened as the standalone, the wrapper whose options menu the tooltip names.
    auto& e = open (juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (e.systemButton.getTooltip().contains ("(Options > Audio/MIDI Settings...)")) << e.systemButton.getTooltip();
}
} // namespace
