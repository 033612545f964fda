// Text the user must read, measured on rendered pixels in every theme: the glyph pixel of highest contrast
// against the box's main colour (the colour most of the box's pixels have) reaches 4.5:1.
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "editor/EditorPixelSupport.h"
#include "editor/EditorTestFixture.h"
#include "editor/HelpPanel.h"
#include "editor/OrvantLookAndFeel.h"
#include "editor/settings/SettingsPanel.h"
#include "editor/settings/SettingsTabs.h"
#include "engine/ParameterIds.h"
#include "views/meter/MeterComponent.h"
#include "views/spectrum/SpectrogramDisplay.h"
#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/style/ColourMaps.h"
#include "views/style/Legibility.h"

namespace
{
const char* const themeNames[] = { "ModernRGB", "Neon", "Retro", "Mono", "Vintage", "Light" };

struct Measure
{
    std::string what;
    juce::Rectangle<int> box;
};

struct Reading
{
    float ratio = 1.0f;
    juce::Colour main, best;
};

Reading bestContrast (const juce::Image& image, juce::Rectangle<int> box)
{
    box = box.getIntersection (image.getBounds());
    std::map<juce::uint32, int> counts;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).withAlpha ((juce::uint8) 255).getARGB()];

    Reading r;
    int most = 0;
    for (const auto& [argb, n] : counts)
        if (n > most)
        {
            most = n;
            r.main = juce::Colour (argb);
        }
    for (const auto& [argb, n] : counts)
    {
        const float c = contrastRatio (juce::Colour (argb), r.main);
        if (c > r.ratio)
        {
            r.ratio = c;
            r.best = juce::Colour (argb);
        }
    }
    return r;
}

void expectReadable (const juce::Image& image, const std::vector<Measure>& measures)
{
    ASSERT_FALSE (measures.empty());
    for (const auto& m : measures)
    {
        const auto r = bestContrast (image, m.box);
        EXPECT_GE (r.ratio, readableContrast)
            << m.what << " in " << m.box.toString() << ": best glyph " << editortest::describe (r.best) << " on "
            << editortest::describe (r.main);
    }
}

std::string themeName (const ::testing::TestParamInfo<int>& info) { return themeNames[info.param]; }

class ThemedTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { CurrentTheme::apply (getThemePalette (GetParam())); }
    void TearDown() override { CurrentTheme::reset(); }
};

// --- bar sliders: the value over the bar and over the bare track ------------------------------------------

class SliderValueContrast : public ThemedTest
{
};

// A bar slider of the settings pages and the colour picker, drawn by the look-and-feel in the live theme.
struct BarSlider
{
    BarSlider (int w, int h, double maximum, double step)
    {
        lf.applyThemeColours();
        slider.setLookAndFeel (&lf);
        slider.setSliderStyle (juce::Slider::LinearBar);
        slider.setRange (0.0, maximum, step);
        slider.setBounds (0, 0, w, h);
    }
    ~BarSlider() { slider.setLookAndFeel (nullptr); }

    OrvantLookAndFeel lf;
    juce::Slider slider;
};

TEST_P (SliderValueContrast, ValueReadableOverBarAndTrackAtEveryPosition)
{
    BarSlider bar (140, 26, 100.0, 0.1);
    auto& slider = bar.slider;

    // The text ("0.0", "50.0", "100.0") is centred: x 50..90 holds it; at 50 % the bar ends at x 70.
    const juce::Rectangle<int> text (48, 7, 44, 12);
    for (double value : { 0.0, 50.0, 100.0 })
    {
        SCOPED_TRACE (value);
        slider.setValue (value, juce::dontSendNotification);
        const auto image = editortest::paintOnCanvas (slider, CurrentTheme::panel);
        if (value == 50.0)
            expectReadable (image, { { "over the bar", text.withRight (69) }, { "over the track", text.withLeft (71) } });
        else
            expectReadable (image, { { value == 0.0 ? "over the track" : "over the bar", text } });
    }
}

INSTANTIATE_TEST_SUITE_P (Themes, SliderValueContrast, ::testing::Range (0, 6), themeName);

// The same value over each part under it, as the eye reads it: the glyph pixels over the bar and over the
// track, each against what surrounds it as drawn within two pixels. The best of each part reaches 4.5:1,
// at values that put the bar's end before, inside and after the text, in a settings slider and in the
// colour picker's smaller ones; and the bar's end is a whole pixel, so no glyph stands on a column that
// is half bar and half track.
struct SliderCase
{
    int themeIndex;
    int width, height;
    double proportion; // of the range
};

std::ostream& operator<< (std::ostream& os, const SliderCase& c) { return os << themeNames[c.themeIndex]; }

class SliderValueOverEachPart : public ::testing::TestWithParam<SliderCase>
{
protected:
    void SetUp() override { CurrentTheme::apply (getThemePalette (GetParam().themeIndex)); }
    void TearDown() override { CurrentTheme::reset(); }
};

TEST_P (SliderValueOverEachPart, EveryPartReadable)
{
    const auto& c = GetParam();
    BarSlider barSlider (c.width, c.height, 255.0, 1.0);
    auto& slider = barSlider.slider;
    slider.setValue (c.proportion * 255.0, juce::dontSendNotification);

    const auto withText = editortest::paintOnCanvas (slider, CurrentTheme::panel);
    slider.textFromValueFunction = [] (double) { return juce::String(); };
    const auto ground = editortest::paintOnCanvas (slider, CurrentTheme::panel);

    // Parts by the ground's colour: bar, track, or neither (the bar's end, the outline).
    const auto bar = ground.getPixelAt (2, c.height / 2), track = ground.getPixelAt (c.width - 3, c.height / 2);
    float best[3] {};
    int glyphPixels[3] {};
    for (int y = 2; y < c.height - 2; ++y)
        for (int x = 2; x < c.width - 2; ++x)
        {
            const auto p = withText.getPixelAt (x, y), q = ground.getPixelAt (x, y);
            if (p == q)
                continue;
            // Rows within reach of the bar's rounded corners (radius 4) meet its rounded end.
            const bool nearCorner = y < 5 || y >= c.height - 5;
            const int part = q == bar ? 0 : q == track ? 1 : (nearCorner ? 3 : 2);
            if (part == 3)
                continue;
            ++glyphPixels[part];
            // Against what surrounds it as drawn (the part, or the halo round the glyphs over the bar).
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    best[part] = std::max (best[part], contrastRatio (p, withText.getPixelAt (x + dx, y + dy)));
        }
    ASSERT_GT (glyphPixels[0] + glyphPixels[1] + glyphPixels[2], 20) << "the value is drawn";
    const char* names[] = { "over the bar", "over the track", "over the bar's end" };
    // A part that holds only the anti-aliased edge of a glyph cut by the bar's end has no ink to measure.
    constexpr int enoughToRead = 15;
    EXPECT_EQ (glyphPixels[2], 0) << "no text pixel over a column that is half bar, half track";
    for (int part = 0; part < 2; ++part)
    {
        if (glyphPixels[part] >= enoughToRead)
        {
            EXPECT_GE (best[part], readableContrast) << names[part] << " (" << glyphPixels[part] << " pixels)";
        }
    }
}

// Over the bar the ink reads against its halo, over the track against the track: in every theme.
TEST_P (SliderValueContrast, InkReadsOnItsHaloAndOnTheTrack)
{
    const auto inks = OrvantLookAndFeel::sliderTextInks();
    EXPECT_GE (contrastRatio (inks.ink, inks.halo), readableContrast);
    EXPECT_GE (contrastRatio (inks.ink, CurrentTheme::background.brighter (0.04f)), readableContrast);
}

std::vector<SliderCase> sliderCases()
{
    std::vector<SliderCase> cases;
    for (int theme = 0; theme < 6; ++theme)
        for (auto [w, h] : { std::pair { 140, 26 }, std::pair { 180, 18 } })
            for (double p : { 0.0, 0.25, 0.4, 0.45, 0.5, 0.55, 0.6, 1.0 })
                cases.push_back ({ theme, w, h, p });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Themes, SliderValueOverEachPart, ::testing::ValuesIn (sliderCases()),
                          [] (const auto& info)
                          {
                              const auto& c = info.param;
                              return std::string (themeNames[c.themeIndex]) + "_" + std::to_string (c.width) + "x"
                                     + std::to_string (c.height) + "_at" + std::to_string ((int) (c.proportion * 100));
                          });

// --- spectrogram axis labels over an image filled with every colour map ------------------------------------

class SpectrogramLabelContrast : public ThemedTest
{
};

TEST_P (SpectrogramLabelContrast, LabelsReadableOverAFilledImage)
{
    constexpr int w = 300, h = 240;
    const float fMin = 20.0f, fMax = 20000.0f;
    for (int map = 0; map < 6; ++map)
        for (float v : { 0.35f, 0.7f, 1.0f })
        {
            SCOPED_TRACE ("map " + std::to_string (map) + " at " + std::to_string (v));
            SpectrogramDisplay display;
            display.spectrogramImage = juce::Image (juce::Image::RGB, w, h, false);
            display.spectrogramImage.clear ({ 0, 0, w, h }, colourMap (v, map, 1.0f));
            display.imageWidth = w;
            display.imageHeight = h;

            auto image = editortest::canvas (w, h, CurrentTheme::background);
            {
                juce::Graphics g (image);
                display.drawImage (g, { 0, 0 });
                display.drawAxis (g, { 0.0f, 0.0f, (float) w, (float) h }, fMin, fMax);
            }

            std::vector<Measure> labels;
            for (float f : spectrogramAxisFrequencies (fMin, fMax))
            {
                const float y = (float) h - (float) h * SpectrogramDisplay::rowPosition (f, 0, fMin, fMax);
                if (! isFrequencyShown (f, fMin, fMax) || y < 14.0f)
                    continue;
                labels.push_back ({ spectrogramAxisLabel (f).toStdString(),
                                    juce::Rectangle<int> (3, (int) y - 12, 14, 11) });
            }
            expectReadable (image, labels);
        }
}

INSTANTIATE_TEST_SUITE_P (Themes, SpectrogramLabelContrast, ::testing::Range (0, 6), themeName);

// --- meter readouts with a loud, lopsided stereo signal ---------------------------------------------------

class MeterReadoutContrast : public ThemedTest
{
};

TEST_P (MeterReadoutContrast, ChannelMidSideAndLoudnessValuesReadable)
{
    ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_VST3);
    OrvantAudioProcessor processor;
    processor.prepareToPlay (48000.0, 480);
    setPlain (processor, ParamIds::loudTarget, 8.0f); // EBU R128: every loudness row is over, in warning

    MeterComponent meter (processor);
    meter.setBounds (0, 0, 264, 588);
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int block = 0; block < 520; ++block) // 5.2 s: the loudness range has its first value at 4.9 s
    {
        for (int i = 0; i < 480; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 997.0 / 48000.0)
        {
            buffer.setSample (0, i, (float) (0.95 * std::sin (phase)));
            buffer.setSample (1, i, (float) (0.3 * std::sin (phase + 1.3)));
        }
        processor.processBlock (buffer, midi);
        if (block % 2 == 1)
            meter.update();
    }

    const auto image = editortest::paintOnCanvas (meter, CurrentTheme::background);
    const auto layout = MeterLayout::compute (264.0f, 588.0f);
    const auto bars = stereoBarRects (layout);
    auto cell = [] (juce::Rectangle<float> column, juce::Rectangle<float> row)
    { return juce::Rectangle<float> (column.getX(), row.getY(), column.getWidth(), row.getHeight()).toNearestInt(); };

    std::vector<Measure> measures;
    for (auto [name, column] : { std::pair { "L", bars.left }, std::pair { "R", bars.right } })
    {
        measures.push_back ({ std::string (name) + " PK", cell (column, layout.peakRow) });
        measures.push_back ({ std::string (name) + " RMS", cell (column, layout.rmsRow) });
        measures.push_back ({ std::string (name) + " DYN", cell (column, layout.dynRow) });
    }
    for (auto [name, column] : { std::pair { "M", bars.mid }, std::pair { "S", bars.side } })
    {
        measures.push_back ({ std::string (name) + " peak", cell (column, layout.peakRow) });
        measures.push_back ({ std::string (name) + " RMS", cell (column, layout.rmsRow) });
    }
    for (int i = 0; i < 3; ++i)
        measures.push_back ({ "loudness row " + std::to_string (i),
                              loudnessRowGeometry (loudnessRowRect (layout, i)).value.toNearestInt() });

    // Readout rows: three rows of 22 px above an 11 px bottom margin, two halves, values at the right.
    const auto& panel = layout.loudnessPanel;
    const float halfW = panel.getWidth() / 2.0f;
    for (int row = 0; row < 3; ++row)
        for (int side = 0; side < 2; ++side)
        {
            const float y = panel.getBottom() - 11.0f - 22.0f * (float) (3 - row);
            const float right = panel.getX() + halfW * (float) (side + 1);
            measures.push_back ({ "readout " + std::to_string (row) + "/" + std::to_string (side),
                                  juce::Rectangle<float> (right - 52.0f, y + 3.0f, 50.0f, 16.0f).toNearestInt() });
        }
    expectReadable (image, measures);
}

INSTANTIATE_TEST_SUITE_P (Themes, MeterReadoutContrast, ::testing::Range (0, 6), themeName);

// --- the editor's header and its pop-ups over the views ---------------------------------------------------

class HeaderAndPopupContrast : public EditorFixture, public ::testing::WithParamInterface<int>
{
protected:
    OrvantAudioProcessorEditor& openInTheme()
    {
        auto& e = open (juce::AudioProcessor::wrapperType_VST3,
                        [] (OrvantAudioProcessor& p) { setPlain (p, ParamIds::theme, (float) GetParam()); });
        for (int i = 0; i < 12; ++i) // through the start-up cross-fade
            tick();
        return e;
    }

    static juce::Rectangle<int> in (juce::Component& root, juce::Component& c, juce::Rectangle<int> local)
    {
        return root.getLocalArea (&c, local);
    }

    static juce::Image paint (juce::Component& c) { return editortest::paintOnCanvas (c); }
};

TEST_P (HeaderAndPopupContrast, HeaderBoxesAndChannelLabels)
{
    auto& e = openInTheme();
    const auto image = paint (e);

    std::vector<Measure> measures;
    // Box texts, left of the arrow: focus "FULL", the preset name, the loudness target "Off".
    for (auto [name, box] : { std::pair<const char*, juce::ComboBox*> { "focus", &e.focusBox },
                              { "preset", &e.presetBox }, { "target", &e.meter.targetBox } })
    {
        ASSERT_TRUE (box->isVisible()) << name;
        const auto local = box->getLocalBounds().reduced (4, 3).withTrimmedRight (18);
        measures.push_back ({ name, in (e, *box, local) });
    }
    // A button that is on (DIM here, like the selected settings tab): text on the accent.
    e.dimButton.setToggleState (true, juce::dontSendNotification);
    const auto dimOn = paint (e);
    expectReadable (dimOn, { { "DIM on", in (e, e.dimButton, e.dimButton.getLocalBounds().reduced (6, 6)) } });

    const int n = e.channelSegments.segments.size();
    const auto seg = e.channelSegments.getLocalBounds();
    for (int i = 0; i < n; ++i)
    {
        const int x0 = seg.getWidth() * i / n, x1 = seg.getWidth() * (i + 1) / n;
        measures.push_back ({ "channel " + e.channelSegments.segments[i].toStdString(),
                              in (e, e.channelSegments, { x0 + 6, 6, x1 - x0 - 12, seg.getHeight() - 12 }) });
    }
    expectReadable (image, measures);
}

TEST_P (HeaderAndPopupContrast, GuideOverTheViews)
{
    auto& e = openInTheme();
    auto panel = std::make_unique<HelpPanel>();
    auto& guide = *panel;
    juce::CallOutBox box (guide, e.helpButton.getBounds(), &e);
    const auto image = paint (e);

    std::vector<Measure> lines;
    const auto text = guide.getTextEditor().getBounds();
    for (int y = 2; y + 14 < 200; y += 15)
        lines.push_back ({ "guide line at " + std::to_string (y), in (e, guide, { text.getX(), text.getY() + y, 300, 14 }) });
    expectReadable (image, lines);
    box.removeChildComponent (&guide);
}

TEST_P (HeaderAndPopupContrast, SettingsPageOverTheViews)
{
    auto& e = openInTheme();
    e.setSize (1400, 1000); // room for the whole SPEC page below the gear
    tick();
    auto tabs = e.createSettingsTabs();
    juce::CallOutBox box (*tabs, e.gearButton.getBounds(), &e);
    const auto image = paint (e);

    std::vector<Measure> labels;
    for (auto* row : tabs->getPage()->getRows())
        if (row->control != nullptr) // section heads are titles, in the dim colour
            labels.push_back ({ row->label->getText().toStdString(),
                                in (e, *row->label, row->label->getLocalBounds().reduced (0, 4)) });
    expectReadable (image, labels);
    tabs->tearDown();
    box.removeChildComponent (tabs.get());
}

INSTANTIATE_TEST_SUITE_P (Themes, HeaderAndPopupContrast, ::testing::Range (0, 6), themeName);

// --- pure helpers --------------------------------------------------------------------------------------------

TEST (Legibility, ContrastRatioMatchesTheDefinition)
{
    EXPECT_NEAR (contrastRatio (juce::Colours::black, juce::Colours::white), 21.0f, 0.01f);
    EXPECT_NEAR (contrastRatio (juce::Colour (0xff777777), juce::Colours::white), 4.48f, 0.02f);
    EXPECT_FLOAT_EQ (contrastRatio (juce::Colour (0xff2ad0c4), juce::Colour (0xff2ad0c4)), 1.0f);
}

TEST (Legibility, ReadableOnKeepsAPassingColourAndMendsAFailingOne)
{
    const juce::Colour ground (0xff0e0f13), light (0xffaab0be);
    EXPECT_EQ (readableOn (light, ground), light) << "already readable: unchanged";
    const juce::Colour lightGround (0xffc7cad1), faint (0xff515762);
    const auto mended = readableOn (faint, lightGround);
    EXPECT_GE (contrastRatio (mended, lightGround), readableContrast);
    EXPECT_LT (mended.getBrightness(), faint.getBrightness()) << "darkened, the nearer way on a light ground";
    // Neither white nor a lightened background reaches 4.5 on this blue: only the way to black does.
    const juce::Colour blue (0xff0090dd);
    EXPECT_GE (contrastRatio (readableOn (lightGround, blue), blue), readableContrast);
}
} // namespace
