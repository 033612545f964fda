#include <cmath>

#include "EditorPixelSupport.h"
#include "EditorTestFixture.h"

// The editor tells the framework it is opaque, so nothing behind it is painted any more: a host's or the
// standalone window's background would otherwise be drawn under every view, every frame. The promise
// holds only if every pixel the editor covers comes out the same whatever was behind it.
namespace
{
enum class Layout
{
    full,
    split,   // spectrogram beside the spectrum
    stacked, // spectrogram in place of the spectrum
    strip,   // the compact strip
};

struct OpaqueCase
{
    const char* name;
    int width, height;
    Layout layout;
    int theme;
};

const OpaqueCase opaqueCases[] = {
    { "Default", 1200, 660, Layout::full, 0 },     { "Smallest", 1200, 620, Layout::full, 0 },
    { "Large", 1900, 1000, Layout::full, 0 },      { "Largest", 3200, 2000, Layout::full, 0 },
    { "Split", 1600, 900, Layout::split, 0 },      { "Spectrogram", 1200, 660, Layout::stacked, 0 },
    { "Strip", 1200, 660, Layout::strip, 0 },      { "LightTheme", 1200, 660, Layout::full, 5 },
    { "LightThemeStrip", 1200, 660, Layout::strip, 5 },
};

class EditorOpaqueTest : public EditorFixture, public ::testing::WithParamInterface<OpaqueCase>
{
protected:
    void feedMusic()
    {
        juce::AudioBuffer<float> buffer (2, 800);
        juce::MidiBuffer midi;
        for (int i = 0; i < 800; ++i, ++n)
        {
            const double t = (double) n / 48000.0;
            buffer.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
            buffer.setSample (1, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 3300.0 * t)));
        }
        processor->processBlock (buffer, midi);
    }

    long n = 0;
};
} // namespace

TEST_P (EditorOpaqueTest, EveryPixelIsPaintedWhateverIsBehind)
{
    const auto& c = GetParam();
    auto& e = open (juce::AudioProcessor::wrapperType_Standalone,
                    [&c] (OrvantAudioProcessor& p)
                    {
                        p.prepareToPlay (48000.0, 800);
                        setPlain (p, ParamIds::theme, (float) c.theme);
                        setPlain (p, ParamIds::spectrogram, c.layout == Layout::split || c.layout == Layout::stacked ? 1.0f : 0.0f);
                        setPlain (p, ParamIds::sgSplit, c.layout == Layout::split ? 1.0f : 0.0f);
                    });
    ASSERT_TRUE (e.isOpaque());
    e.setSize (c.width, c.height);
    if (c.layout == Layout::strip)
    {
        e.setCompactMode (true);
        e.applyWindowMode();
    }
    for (int i = 0; i < 30; ++i) // past the opening cross-fade, with music in every view
    {
        feedMusic();
        tick();
    }

    const juce::Colour behind[] = { juce::Colour (0xffff00ff), juce::Colour (0xff00ff00) };
    const auto first = editortest::paintOnCanvas (e, behind[0]);
    const auto second = editortest::paintOnCanvas (e, behind[1]);
    ASSERT_EQ (first.getWidth(), e.getWidth());

    int showsThrough = 0;
    juce::String firstFound;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
            {
                if (showsThrough++ == 0)
                    firstFound << x << "," << y;
            }
    EXPECT_EQ (showsThrough, 0) << "what is behind shows through, first at " << firstFound;
}

INSTANTIATE_TEST_SUITE_P (Layouts, EditorOpaqueTest, ::testing::ValuesIn (opaqueCases),
                          [] (const auto& info) { return std::string (info.param.name); });
