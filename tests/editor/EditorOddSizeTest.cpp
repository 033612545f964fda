// The whole window at the edges of its sizes: the strip's host minimum and one pixel over, the full
// window's minimum, every view mode and band, with audio flowing. Ticks and paints must stay inside
// every buffer (the sanitizer stage runs this) and every view must stay inside the window.
#include <cmath>

#include "EditorTestFixture.h"

namespace
{
struct OddSize
{
    const char* name;
    bool compact;
    int width, height;
};

// Each entry is one instantiation: the compact flag picks strip or full window, and width and
// height are applied with setSize after opening.
const OddSize oddSizes[] = {
    { "StripHostMinimum", true, 400, 120 },  { "StripOddPixel", true, 401, 121 },
    { "StripVeryWide", true, 8192, 160 },    { "FullMinimum", false, 1200, 620 },
    { "FullOddPixel", false, 1201, 621 },
};

class EditorOddSizeTest : public EditorFixture, public ::testing::WithParamInterface<OddSize>
{
protected:
    // Feeds `blocks` stereo blocks of 480 samples at 48 kHz: a 997 Hz left tone at 1.2, above full
    // scale, and a 61 Hz right tone at 0.7.
    void feed (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // Time counts samples across blocks, so the sines continue without a phase jump;
                // block 1, sample 0 gives t = 480 / 48000 = 0.01 s.
                const float t = (float) (b * buffer.getNumSamples() + i) / 48000.0f;
                buffer.setSample (0, i, 1.2f * std::sin (juce::MathConstants<float>::twoPi * 997.0f * t));
                buffer.setSample (1, i, 0.7f * std::sin (juce::MathConstants<float>::twoPi * 61.0f * t));
            }
            processor->processBlock (buffer, midi);
        }
    }
};
} // namespace

TEST_P (EditorOddSizeTest, EveryModeTicksAndPaintsInsideTheWindow)
{
    const auto& c = GetParam();
    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [&c] (OrvantAudioProcessor& p)
                    {
                        p.uiCompact = c.compact ? 1 : 0;
                        setPlain (p, ParamIds::spectrogram, 1.0f);
                        setPlain (p, ParamIds::sgSplit, 1.0f);
                    });
    // Prepared at the same rate and block size that feed() uses.
    processor->prepareToPlay (48000.0, 480);
    e.setSize (c.width, c.height);

    // One image sized to the case is reused for every paint.
    juce::Image image (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
    // 4 focus values × 3 goniometer modes × 2 band counts give 24 combinations, each fed, ticked
    // and painted in turn.
    for (int focus = 0; focus < 4; ++focus)
        for (int gonio = 0; gonio < 3; ++gonio)
            for (int bands : { 0, 48 })
            {
                setPlain (*processor, ParamIds::focus, (float) focus);
                setPlain (*processor, ParamIds::gonioMode, (float) gonio);
                setPlain (*processor, ParamIds::specBands, (float) bands);
                feed (4);
                tick();
                juce::Graphics g (image);
                e.paintEntireComponent (g, false);
            }

    for (auto* view : std::initializer_list<juce::Component*> { &e.spectrum, &e.spectrogramView, &e.scope,
                                                               &e.goniometer, &e.meter })
    {
        SCOPED_TRACE (view->getName());
        // The bounds are streamed on failure so the offending rectangle shows in the output.
        EXPECT_TRUE (e.getLocalBounds().contains (view->getBounds())) << view->getBounds().toString();
        EXPECT_GE (view->getWidth(), 0);
    }
}

// The case's name becomes the test name, so names must stay unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P (Sizes, EditorOddSizeTest, ::testing::ValuesIn (oddSizes),
                          [] (const auto& info) { return std::string (info.param.name); });
