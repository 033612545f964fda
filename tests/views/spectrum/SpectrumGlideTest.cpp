// Tilt, range and focus glides: geometric per update, landing exactly on their targets.
#include "SpectrumTestSupport.h"

#include "tools/orvanta-render/SyntheticMouse.h"
#include "views/style/CurrentTheme.h"

namespace
{
using Getter = float (SpectrumComponent::*)() const noexcept;

// One glide case. The parameter is set to `from` and left to settle, then set to `to`; the value
// read through `getter` must then equal `target` exactly.
struct GlideCase
{
    const char* name;
    // The parameter id passed to setPlain; `name` only labels the instantiated test.
    const char* id;
    float from, to; // plain parameter values
    Getter getter;
    // The value the glide must end on, in the getter's units. For the range cases this is the
    // display bottom, so range 90 lands on -84 and range 120 on -114.
    float target;
};

class SpectrumGlideTest : public SpectrumViewTest, public ::testing::WithParamInterface<GlideCase>
{
};

// The exact end value matters: the dB grid's "-84" line and its 12/24 dB step compare against it.
TEST_P (SpectrumGlideTest, LandsExactlyOnTheTargetFromEitherSide)
{
    const auto& c = GetParam();
    setPlain (processor, c.id, c.from);
    // 200 silent updates let the glide settle on `from`, so the second glide starts from a known
    // value.
    feed (silence(), 200);
    setPlain (processor, c.id, c.to);
    feed (silence(), 200);
    // The check is exact, not within a float tolerance: a geometric approach alone never reaches
    // its target, so the glide has to land on the target value itself.
    EXPECT_EQ ((view.*c.getter)(), c.target);
}

// In these range cases the bottom is 6 minus the range. For focus, 1 gives a 250 Hz top, 2 a 150
// Hz bottom, 3 a 1500 Hz bottom, and 0 spans 20 Hz to 20 kHz.
INSTANTIATE_TEST_SUITE_P (
    Glides, SpectrumGlideTest,
    ::testing::Values (GlideCase { "TiltDown", ParamIds::tilt, 6.0f, 0.0f, &SpectrumComponent::getCurrentTilt, 0.0f },
                       GlideCase { "TiltUp", ParamIds::tilt, 0.0f, 4.5f, &SpectrumComponent::getCurrentTilt, 4.5f },
                       GlideCase { "RangeFromAbove", ParamIds::specRange, 132.0f, 90.0f, &SpectrumComponent::getDisplayBottom, -84.0f },
                       GlideCase { "RangeFromBelow", ParamIds::specRange, 48.0f, 90.0f, &SpectrumComponent::getDisplayBottom, -84.0f },
                       GlideCase { "Range120", ParamIds::specRange, 48.0f, 120.0f, &SpectrumComponent::getDisplayBottom, -114.0f },
                       GlideCase { "FocusLowTop", ParamIds::focus, 0.0f, 1.0f, &SpectrumComponent::getMaxFrequency, 250.0f },
                       GlideCase { "FocusMidBottom", ParamIds::focus, 1.0f, 2.0f, &SpectrumComponent::getMinFrequency, 150.0f },
                       GlideCase { "FocusHighBottom", ParamIds::focus, 0.0f, 3.0f, &SpectrumComponent::getMinFrequency, 1500.0f },
                       GlideCase { "FocusFullBack", ParamIds::focus, 3.0f, 0.0f, &SpectrumComponent::getMinFrequency, 20.0f },
                       GlideCase { "FocusFullTop", ParamIds::focus, 1.0f, 0.0f, &SpectrumComponent::getMaxFrequency, 20000.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SpectrumViewTest, GlidesMoveAFixedFractionPerUpdate)
{
    // Before any parameter is set, the view starts at a tilt of 2 dB/octave and a bottom of -90
    // dB.
    EXPECT_EQ (view.getCurrentTilt(), 2.0f);
    EXPECT_EQ (view.getDisplayBottom(), -90.0f);

    setPlain (processor, ParamIds::tilt, 6.0f);
    setPlain (processor, ParamIds::specRange, 132.0f);
    setPlain (processor, ParamIds::focus, 1.0f);
    // One update moves tilt and range a quarter of the remaining distance: tilt goes from 2 to 3
    // on its way to 6, and the bottom from -90 to -99 on its way to -126.
    feed (silence(), 1);
    EXPECT_FLOAT_EQ (view.getCurrentTilt(), 3.0f);              // 25 % of 4 dB/octave
    EXPECT_FLOAT_EQ (view.getDisplayBottom(), -90.0f - 9.0f);   // 25 % of the way to -126
    // Focus 1 keeps the low end at 20 Hz, so only the top moves. It glides in log frequency, 22 %
    // of the way from ln 20000 towards ln 250.
    EXPECT_EQ (view.getMinFrequency(), 20.0f);
    EXPECT_NEAR (view.getMaxFrequency(), std::exp (std::log (20000.0) + (std::log (250.0) - std::log (20000.0)) * 0.22), 0.05);

    // The second update again takes 25 % of what is left: 3 + 0.25 × 3 = 3.75.
    feed (silence(), 1);
    EXPECT_FLOAT_EQ (view.getCurrentTilt(), 3.75f);
}

// --- updates that read switches -----------------------------------------------------------------

TEST_F (SpectrumViewTest, PianoFollowsItsSwitchUnlessCompact)
{
    setPlain (processor, ParamIds::specPiano, 1.0f);
    // The piano switch and the compact flag take effect on the next update, not when they are set.
    feed (silence(), 1);
    EXPECT_TRUE (view.isPianoShown());
    view.compact = true;
    // Compact mode hides the piano even while its switch is on.
    feed (silence(), 1);
    EXPECT_FALSE (view.isPianoShown());

    // The reference-difference switch is likewise picked up by an update.
    setPlain (processor, ParamIds::specRefDiff, 1.0f);
    feed (silence(), 1);
    EXPECT_TRUE (view.isShowingReferenceDiff());
}

// --- mouse -----------------------------------------------------------------------------------------

TEST_F (SpectrumViewTest, HoverFollowsMovesAndEndsOnExit)
{
    view.setSize (400, 200);
    // A negative hover x means no hover; it stays that way until the mouse first moves.
    EXPECT_LT (view.getHoverX(), 0.0f);
    view.mouseMove (syntheticMouseEvent (view, { 123.5f, 40.0f }));
    // The position is stored as given, fraction included.
    EXPECT_EQ (view.getHoverX(), 123.5f);
    // Exit clears the hover to -1 wherever it happens, here outside the 400-pixel width.
    view.mouseExit (syntheticMouseEvent (view, { 500.0f, 40.0f }));
    EXPECT_EQ (view.getHoverX(), -1.0f);
}

TEST_F (SpectrumViewTest, PressesOutsideThePianoToggleDoNothing)
{
    view.setSize (400, 200);
    juce::Image image (juce::Image::ARGB, 400, 200, true);
    juce::Graphics g (image);
    view.compact = true; // no toggle is drawn in compact mode
    // The toggle's bounds come from a paint, so the view is painted once before they are checked.
    view.paintEntireComponent (g, false);
    EXPECT_TRUE (view.getPianoToggleBounds().isEmpty());

    // A press in the lower-left corner, where the toggle sits outside compact mode, leaves the
    // piano switch at 0.
    view.mouseDown (syntheticMouseEvent (view, { 20.0f, 185.0f }));
    EXPECT_EQ (plainValue (processor, ParamIds::specPiano), 0.0f);
}

// --- painting ------------------------------------------------------------------------------------

class SpectrumPaintTest : public SpectrumViewTest
{
protected:
    // Resets the current theme after each paint test.
    void TearDown() override { CurrentTheme::reset(); }

    juce::Image render (int w, int h)
    {
        view.setSize (w, h);
        // The image is at least 1 × 1 pixel, while the view keeps the requested size, so zero
        // sizes still get an image to paint into. A software image lets the pixels be read back
        // directly.
        juce::Image image (juce::Image::ARGB, std::max (1, w), std::max (1, h), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        return image;
    }

    static int difference (juce::Colour a, juce::Colour b)
    {
        // The largest difference over red, green and blue; alpha is ignored.
        return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()) });
    }
};

// White noise at -12 dBFS RMS reads about -46 dB per bin at 16384 points: the filled curve covers the
// lower part of the plot and leaves the upper part as the bare card.
TEST_F (SpectrumPaintTest, TheSpectrumFillsBelowItsCurve)
{
    // The picture painted before any audio is the reference for an empty plot.
    const auto quiet = render (640, 300);

    juce::Random rng (42);
    feed ([&rng] (float* l, float* r, int n, long long)
          {
              for (int i = 0; i < n; ++i)
              {
                  // Uniform noise in ±1 has an RMS of 1/√3, so scaling it by 0.25 × √3 gives an
                  // RMS of 0.25, which is -12 dBFS. Both channels carry the same samples.
                  l[i] = 0.25f * 1.7320508f * (2.0f * rng.nextFloat() - 1.0f);
                  r[i] = l[i];
              }
          },
          SpectrumViewTest::settleFrames);
    const auto noisy = render (640, 300);

    // 300 pixels in from the plot's left edge at 8 + 34 = 42. Row 60 lies above the curve and row
    // 250 inside its fill.
    const int x = 8 + 34 + 300;
    EXPECT_LE (difference (noisy.getPixelAt (x, 60), quiet.getPixelAt (x, 60)), 3) << "above the curve";
    EXPECT_GT (difference (noisy.getPixelAt (x, 250), quiet.getPixelAt (x, 250)), 12) << "inside the fill";
}

TEST_F (SpectrumPaintTest, TinyAndEmptySizesPaintWithoutFault)
{
    // A full-scale tone gives the curve something to draw at each size.
    feed (sine (centredHz, 1.0f, 1.0f), 5);
    // The sizes include an empty view, a single pixel, and widths 42 and 43 around the plot's
    // 42-pixel left inset. Each size passes if painting completes.
    for (auto [w, h] : { std::pair { 0, 0 }, { 1, 1 }, { 16, 49 }, { 50, 50 }, { 43, 300 }, { 42, 300 } })
    {
        SCOPED_TRACE (std::to_string (w) + "x" + std::to_string (h));
        render (w, h);
    }
}
} // namespace
