/*
 * Checks that WindowRenderer writes the same bytes as JUCE's LowLevelGraphicsSoftwareRenderer. A
 * parameterised test runs each Scenario (a context preparation plus a way of drawing) over two
 * target formats, eight kinds of source image and twelve trials. Each trial seeds a Random, builds
 * a Target from it, and replays the same seed through both renderers via paintThrough, so both
 * draw identical images, clips and placements. firstDifference then reports the first differing
 * byte of the two pictures. A second test feeds thirty blocks of generated audio to the editor and
 * paints it through both renderers under two clips.
 */
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "EditorTestFixture.h"
#include "editor/OrvantLookAndFeel.h"
#include "editor/WindowRenderer.h"

// The window's renderer must leave exactly the bytes the framework's renderer leaves, whichever way an
// image or a filled rectangle reaches it: both draw the same random images, through the same random clips and placements,
// into copies of the same random picture, and the two pictures are compared whole.
namespace
{
// Kinds of source image that makeSource builds; rgb and singleChannel choose the image format,
// subsection is an RGB sub-image, and the rest differ only in the ARGB pixels that fill writes.
enum class Source
{
    rgb,
    opaque,      // ARGB, alpha 255
    clear,       // ARGB, all zero
    partial,     // ARGB, premultiplied alpha between
    mixed,       // ARGB, each pixel one of the three
    raw,         // ARGB, any bytes at all (colour above alpha)
    subsection,  // a part of a larger RGB image
    singleChannel,
};

// The test walks these in order and the enumerator's integer value enters the seed, so reordering
// Source changes every trial's random data.
const Source allSources[] = { Source::rgb,   Source::opaque, Source::clear,      Source::partial,
                              Source::mixed, Source::raw,    Source::subsection, Source::singleChannel };

const char* nameOf (Source s)
{
    switch (s)
    {
        case Source::rgb: return "rgb";
        case Source::opaque: return "opaque";
        case Source::clear: return "clear";
        case Source::partial: return "partial";
        case Source::mixed: return "mixed";
        case Source::raw: return "raw";
        case Source::subsection: return "subsection";
        case Source::singleChannel: return "singleChannel";
    }
    return "";
}

// nextInt (alpha + 1) yields 0..alpha, so no colour channel exceeds alpha and the pixel is validly
// premultiplied; alpha 0 forces every channel to 0.
juce::PixelARGB premultiplied (juce::Random& r, int alpha)
{
    const auto c = [&] { return (juce::uint8) r.nextInt (alpha + 1); };
    return juce::PixelARGB ((juce::uint8) alpha, c(), c(), c());
}

// One third each for clear, opaque and strictly between (1..254), so mixed images exercise all
// three paths instead of almost always drawing partial pixels.
int randomAlpha (juce::Random& r)
{
    switch (r.nextInt (3))
    {
        case 0: return 0;
        case 1: return 255;
        default: return 1 + r.nextInt (254);
    }
}

// Fills every byte of the image with random pixels of the kind asked for.
void fill (juce::Image& image, Source kind, juce::Random& r)
{
    // writeOnly suffices because every pixel below is overwritten.
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
        {
            auto* p = bits.getPixelPointer (x, y);
            // RGB and single-channel images ignore kind; only ARGB images reach the switch.
            if (bits.pixelFormat == juce::Image::RGB)
            {
                for (int i = 0; i < 3; ++i)
                    p[i] = (juce::uint8) r.nextInt (256);
                continue;
            }
            if (bits.pixelFormat == juce::Image::SingleChannel)
            {
                *p = (juce::uint8) r.nextInt (256);
                continue;
            }
            juce::PixelARGB px;
            switch (kind)
            {
                case Source::opaque: px = premultiplied (r, 255); break;
                case Source::clear: px = juce::PixelARGB (0, 0, 0, 0); break;
                case Source::partial: px = premultiplied (r, 1 + r.nextInt (254)); break;
                case Source::raw: px = juce::PixelARGB ((juce::uint8) r.nextInt (256), (juce::uint8) r.nextInt (256),
                                                         (juce::uint8) r.nextInt (256), (juce::uint8) r.nextInt (256)); break;
                // Handles mixed, the only remaining kind that reaches an ARGB image, including the
                // pictures Target fills.
                default: px = premultiplied (r, randomAlpha (r)); break;
            }
            *reinterpret_cast<juce::PixelARGB*> (p) = px;
        }
}

juce::Image makeSource (Source kind, juce::Random& r)
{
    // Width is 1..37 and height 1..23.
    const int w = 1 + r.nextInt (37), h = 1 + r.nextInt (23); // 1 x 1 and odd widths included
    if (kind == Source::subsection)
    {
        // The parent is 9 wider and 5 taller, and the section starts at x 1..8 and y 0..4, so it
        // always fits: at x = 8 it ends at w + 8, inside w + 9. Its rows lie within the larger
        // image's rows.
        juce::Image whole (juce::Image::RGB, w + 9, h + 5, false, juce::SoftwareImageType());
        fill (whole, kind, r);
        return whole.getClippedImage ({ 1 + r.nextInt (8), r.nextInt (5), w, h });
    }
    const auto format = kind == Source::rgb ? juce::Image::RGB : kind == Source::singleChannel ? juce::Image::SingleChannel : juce::Image::ARGB;
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    fill (image, kind, r);
    return image;
}

// x runs from -10 to w - 1 and the width from 1 to w, so rectangles can start above or left of the
// picture, run past its far edges, or lie wholly outside; for w = 71, x is -10..70.
juce::Rectangle<int> randomRect (juce::Random& r, int w, int h)
{
    return { r.nextInt ({ -10, w }), r.nextInt ({ -10, h }), 1 + r.nextInt (w), 1 + r.nextInt (h) };
}

// What a scenario does to the context before it draws, and how it draws an image.
struct Scenario
{
    // Used as the test's display name and as the generated test name.
    const char* name;
    // Runs once per trial, before any drawing.
    std::function<void (juce::Graphics&, juce::Random&)> prepare;
    // Called three times per trial, each with a new source image.
    std::function<void (juce::Graphics&, const juce::Image&, juce::Random&)> draw;
};

// Odd dimensions, so the picture's edges fall on odd pixels.
constexpr int destW = 71, destH = 45;

void atWholePixels (juce::Graphics& g, const juce::Image& im, juce::Random& r)
{
    // x spans -width-2 to destW+1, so images land wholly outside by up to two pixels, straddle an
    // edge, or sit inside.
    g.drawImageAt (im, r.nextInt ({ -im.getWidth() - 2, destW + 2 }), r.nextInt ({ -im.getHeight() - 2, destH + 2 }));
}

void translated (juce::Graphics& g, const juce::Image& im, juce::Random& r, float fraction)
{
    const auto x = (float) r.nextInt ({ -im.getWidth(), destW }) + fraction;
    // y receives half the fraction, so the two axes sit at different sub-pixel offsets; for 0.37,
    // y gets 0.185.
    const auto y = (float) r.nextInt ({ -im.getHeight(), destH }) + fraction * 0.5f;
    g.drawImageTransformed (im, juce::AffineTransform::translation (x, y));
}

void nothing (juce::Graphics&, juce::Random&) {}

// The ellipse's box comes from randomRect, so the clip may be partly or wholly off the picture.
void ellipseClip (juce::Graphics& g, juce::Random& r)
{
    juce::Path p;
    p.addEllipse (randomRect (r, destW, destH).toFloat());
    g.reduceClipRegion (p);
}

// Rectangles of one colour (opaque, translucent or clear), added or replacing what is there (as the
// window's clear does), at whole and at fractional coordinates, and sometimes over everything.
void fills (juce::Graphics& g, const juce::Image& im, juce::Random& r)
{
    // 255 appears twice, so colours are opaque half the time, clear a quarter, and a translucent
    // alpha, fixed for this call, the remaining quarter.
    const auto alphas = { 255, 255, 0, 1 + r.nextInt (254) };
    const auto colour = [&] { return juce::Colour ((juce::uint8) r.nextInt (256), (juce::uint8) r.nextInt (256), (juce::uint8) r.nextInt (256),
                                                   (juce::uint8) *(alphas.begin() + r.nextInt (4))); };
    // One call in four starts by filling the whole clip.
    if (r.nextInt (4) == 0)
    {
        g.setColour (colour());
        g.fillAll();
    }
    g.setColour (colour());
    g.fillRect (randomRect (r, destW, destH));
    g.setColour (colour());
    // The low-level call passes replaceExistingContents as true, which Graphics::fillRect never
    // does, so the renderer's replacing path is compared too.
    g.getInternalContext().fillRect (randomRect (r, destW, destH), true);
    g.setColour (colour());
    // Half- and quarter-pixel offsets give partly covered edge pixels.
    g.fillRect (randomRect (r, destW, destH).toFloat().translated (0.5f, 0.25f));
    atWholePixels (g, im, r);
}

const Scenario scenarios[] = {
    { "Plain", nothing, atWholePixels },
    { "ReducedToRectangle", [] (juce::Graphics& g, juce::Random& r) { g.reduceClipRegion (randomRect (r, destW, destH)); }, atWholePixels },
    { "ReducedToList",
      [] (juce::Graphics& g, juce::Random& r)
      {
          // Four random rectangles may overlap or be disjoint, giving a clip of several pieces.
          juce::RectangleList<int> list;
          for (int i = 0; i < 4; ++i)
              list.add (randomRect (r, destW, destH));
          g.reduceClipRegion (list);
      },
      atWholePixels },
    { "Excluded",
      [] (juce::Graphics& g, juce::Random& r)
      {
          // Two exclusions punch holes in the clip, possibly overlapping ones.
          g.excludeClipRegion (randomRect (r, destW, destH));
          g.excludeClipRegion (randomRect (r, destW, destH));
      },
      atWholePixels },
    { "Origin",
      [] (juce::Graphics& g, juce::Random& r)
      {
          // The origin moves by -20..19 on each axis before the clip is reduced, so the clip
          // rectangle is taken in shifted coordinates.
          g.setOrigin (r.nextInt ({ -20, 20 }), r.nextInt ({ -20, 20 }));
          g.reduceClipRegion (randomRect (r, destW, destH));
      },
      atWholePixels },
    { "IntegerTransform",
      [] (juce::Graphics& g, juce::Random& r) { g.addTransform (juce::AffineTransform::translation ((float) r.nextInt ({ -9, 9 }), (float) r.nextInt ({ -9, 9 }))); },
      [] (juce::Graphics& g, const juce::Image& im, juce::Random& r) { translated (g, im, r, 0.0f); } },
    // Within an eighth of a pixel the framework rounds to the whole pixel; below a whole pixel it does not.
    { "NearlyWhole", nothing, [] (juce::Graphics& g, const juce::Image& im, juce::Random& r) { translated (g, im, r, 0.1f); } },
    { "JustBelowWhole", nothing, [] (juce::Graphics& g, const juce::Image& im, juce::Random& r) { translated (g, im, r, -0.1f); } },
    { "LowQualityFraction",
      [] (juce::Graphics& g, juce::Random&) { g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality); },
      [] (juce::Graphics& g, const juce::Image& im, juce::Random& r) { translated (g, im, r, 0.6f); } },
    { "Fractional", nothing, [] (juce::Graphics& g, const juce::Image& im, juce::Random& r) { translated (g, im, r, 0.37f); } },
    { "FractionalTransform", [] (juce::Graphics& g, juce::Random&) { g.addTransform (juce::AffineTransform::translation (0.5f, 0.25f)); }, atWholePixels },
    { "Scaled",
      nothing,
      [] (juce::Graphics& g, const juce::Image& im, juce::Random& r)
      {
          // A 1.5 scale forces resampling; the next line rotates a quarter turn.
          g.drawImageTransformed (im, juce::AffineTransform::scale (1.5f).translated ((float) r.nextInt (destW), (float) r.nextInt (destH)));
          g.drawImageTransformed (im, juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi).translated ((float) r.nextInt (destW), 2.0f));
      } },
    { "ScaledContext", [] (juce::Graphics& g, juce::Random&) { g.addTransform (juce::AffineTransform::scale (2.0f)); }, atWholePixels },
    { "PathClip",
      ellipseClip,
      atWholePixels },
    { "ImageClip",
      [] (juce::Graphics& g, juce::Random& r)
      {
          // The mask consumes r like any source, so both renderers get the same mask at the same
          // offset of up to half the picture.
          auto mask = makeSource (Source::mixed, r);
          g.reduceClipRegion (mask, juce::AffineTransform::translation ((float) r.nextInt (destW / 2), (float) r.nextInt (destH / 2)));
      },
      atWholePixels },
    { "Opacity",
      nothing,
      [] (juce::Graphics& g, const juce::Image& im, juce::Random& r)
      {
          // Besides 0 and 1, two opacities just below one are included.
          const float opacities[] = { 0.0f, 0.3f, 253.0f / 255.0f, 254.0f / 255.0f, 1.0f };
          g.setOpacity (opacities[r.nextInt (5)]);
          atWholePixels (g, im, r);
      } },
    { "TransparencyLayer",
      nothing,
      [] (juce::Graphics& g, const juce::Image& im, juce::Random& r)
      {
          // The layer's opacity is 0.6 or 1.0 at random.
          g.beginTransparencyLayer (r.nextBool() ? 0.6f : 1.0f);
          atWholePixels (g, im, r);
          // Ending the layer composites it onto the picture, so that step is compared as well.
          g.endTransparencyLayer();
      } },
    { "SavedAndRestored",
      nothing,
      [] (juce::Graphics& g, const juce::Image& im, juce::Random& r)
      {
          {
              // At the end of this scope the clip and origin revert, so the draw after it uses the
              // unreduced clip and the original origin, testing that restoring undoes both.
              const juce::Graphics::ScopedSaveState s (g);
              g.reduceClipRegion (randomRect (r, destW, destH));
              g.setOrigin (3, -2);
              atWholePixels (g, im, r);
          }
          atWholePixels (g, im, r);
      } },
    { "Fills", nothing, fills },
    { "FillsMovedAndCut",
      [] (juce::Graphics& g, juce::Random& r)
      {
          // Origin shift and an excluded rectangle together, so fills meet a moved clip with a
          // hole.
          g.setOrigin (r.nextInt ({ -20, 20 }), r.nextInt ({ -20, 20 }));
          g.excludeClipRegion (randomRect (r, destW, destH));
      },
      fills },
    { "FillsScaled", [] (juce::Graphics& g, juce::Random&) { g.addTransform (juce::AffineTransform::scale (1.5f, 0.75f)); }, fills },
    { "FillsInPathClip",
      ellipseClip,
      fills },
    { "FillsInTransparencyLayer",
      nothing,
      [] (juce::Graphics& g, const juce::Image& im, juce::Random& r)
      {
          // A half-opacity layer over the fills, covering replacing fills inside a layer.
          g.beginTransparencyLayer (0.5f);
          fills (g, im, r);
          g.endTransparencyLayer();
      } },
    { "EmptyClip", [] (juce::Graphics& g, juce::Random&) { g.reduceClipRegion (destW + 5, 0, 4, 4); }, atWholePixels },
};

// Seeds its own Random with the trial's seed; since prepare and draw take numbers in the same
// order for either context, both renderers receive identical sources, clips and placements.
juce::Image paintThrough (juce::LowLevelGraphicsContext& context, const juce::Image& canvas, const Scenario& s, Source source, juce::int64 seed)
{
    juce::Random r (seed);
    juce::Graphics g (context);
    s.prepare (g, r);
    // Three draws per trial, so later draws land over earlier ones.
    for (int i = 0; i < 3; ++i)
        s.draw (g, makeSource (source, r), r);
    return canvas;
}

// Offset, device-space clip and starting picture of the peer's image, as the window gets them.
struct Target
{
    // The origin is -6..5 on each axis; 1 to 4 clip rectangles are cut to the picture's bounds, so
    // the device clip never extends past it.
    Target (juce::Image::PixelFormat format, juce::Random& r)
        : origin (r.nextInt ({ -6, 6 }), r.nextInt ({ -6, 6 }))
    {
        for (int i = 0, n = 1 + r.nextInt (4); i < n; ++i)
            clip.add (randomRect (r, destW, destH).getIntersection ({ destW, destH }));
        picture = juce::Image (format, destW, destH, false, juce::SoftwareImageType());
        // For an RGB picture fill ignores the kind and writes random bytes.
        fill (picture, Source::mixed, r);
    }

    // Each renderer gets its own pixels, so one cannot see the other's output.
    juce::Image copy() const { return picture.createCopy(); }

    // Passed to each renderer as its origin.
    juce::Point<int> origin;
    // Passed to each renderer as its device-space clip.
    juce::RectangleList<int> clip;
    juce::Image picture;
};

// Index and coordinates of the first byte that differs, or an empty string.
std::string firstDifference (const juce::Image& a, const juce::Image& b)
{
    // Rows are compared through line pointers for width * pixelStride bytes, so padding past a
    // row's end is ignored; both images must share size and format. With a four-byte stride, i = 9
    // is byte 1 of pixel 2.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
        for (int i = 0; i < da.width * da.pixelStride; ++i)
            if (da.getLinePointer (y)[i] != db.getLinePointer (y)[i])
                return "byte " + std::to_string (i % da.pixelStride) + " of pixel (" + std::to_string (i / da.pixelStride) + ", "
                       + std::to_string (y) + "): " + std::to_string (da.getLinePointer (y)[i]) + " vs "
                       + std::to_string (db.getLinePointer (y)[i]);
    // An empty string means every compared byte matched.
    return {};
}

// Lets GoogleTest print a parameter by its name instead of its raw bytes.
void PrintTo (const Scenario& s, std::ostream* os) { *os << s.name; }

class WindowRendererTest : public ::testing::TestWithParam<Scenario>
{
};
} // namespace

TEST_P (WindowRendererTest, LeavesTheFrameworkRenderersBytes)
{
    const auto& scenario = GetParam();
    for (auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (auto source : allSources)
            for (int trial = 0; trial < 12; ++trial)
            {
                // The seed depends only on trial, source and format, so any failure repeats
                // exactly on a rerun.
                const auto seed = (juce::int64) (trial * 7919 + (int) source * 104729 + (int) format);
                // Labels a failure with the target format, source kind and trial.
                SCOPED_TRACE (std::string (format == juce::Image::ARGB ? "ARGB" : "RGB") + " target, " + nameOf (source)
                              + " images, trial " + std::to_string (trial));
                juce::Random r (seed);
                // Target takes the first numbers from r: origin, clip, then the picture.
                const Target target (format, r);
                // Two separate copies of one starting picture.
                const auto expected = target.copy(), actual = target.copy();
                {
                    // Each renderer lives in its own scope, so it is destroyed before the pictures
                    // are compared.
                    juce::LowLevelGraphicsSoftwareRenderer stock (expected, target.origin, target.clip);
                    paintThrough (stock, expected, scenario, source, seed);
                }
                {
                    WindowRenderer ours (actual, target.origin, target.clip);
                    paintThrough (ours, actual, scenario, source, seed);
                }
                // ASSERT stops this scenario at the first failing trial and reports its first
                // differing byte.
                ASSERT_EQ (firstDifference (expected, actual), "");
            }
}

// Each generated test is named after its scenario.
INSTANTIATE_TEST_SUITE_P (Placements, WindowRendererTest, ::testing::ValuesIn (scenarios),
                          [] (const auto& info) { return std::string (info.param.name); });

// The whole editor, with music in every view, painted the way the window paints it (an ARGB image, a
// clip of the rectangles to repaint, the look-and-feel's context) and through the framework's renderer.
class WindowRendererEditorTest : public EditorFixture
{
};

TEST_F (WindowRendererEditorTest, PaintsTheEditorAsTheFrameworkDoes)
{
    // Standalone wrapper; prepared at 48 kHz with 800-sample blocks, matching the buffer below.
    auto& e = open (juce::AudioProcessor::wrapperType_Standalone, [] (OrvantAudioProcessor& p) { p.prepareToPlay (48000.0, 800); });
    e.setSize (1200, 660);
    juce::AudioBuffer<float> buffer (2, 800);
    juce::MidiBuffer midi;
    // n counts samples across blocks, so each sine continues without a phase jump.
    long n = 0;
    // Thirty blocks, each processed and followed by tick().
    for (int frame = 0; frame < 30; ++frame)
    {
        for (int i = 0; i < 800; ++i, ++n)
        {
            const double t = (double) n / 48000.0;
            // Left carries 220 Hz at 0.5; right, 3300 Hz at 0.3 with a 0.4 radian phase.
            buffer.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
            buffer.setSample (1, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 3300.0 * t + 0.4)));
        }
        processor->processBlock (buffer, midi);
        tick();
    }

    // The second paint takes its context from this look-and-feel, so it must be OrvantLookAndFeel.
    ASSERT_NE (dynamic_cast<OrvantLookAndFeel*> (&e.getLookAndFeel()), nullptr);
    // Two clips: the whole editor, and four rectangles cut from the views (inset, trimmed, bottom
    // strip, shifted left three with width 101), so clip edges fall inside what the views draw.
    const juce::RectangleList<int> clips[] = { juce::RectangleList<int> (e.getLocalBounds()),
                                               [&]
                                               {
                                                   juce::RectangleList<int> views;
                                                   views.add (e.spectrum.getBounds().reduced (7, 30));
                                                   views.add (e.meter.getBounds().withTrimmedTop (41));
                                                   views.add (e.goniometer.getBounds().removeFromBottom (53));
                                                   views.add (e.scope.getBounds().translated (-3, 0).withWidth (101));
                                                   return views;
                                               }() };
    for (const auto& clip : clips)
    {
        // Cleared ARGB image, as the window paints into.
        juce::Image stockImage (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
        auto windowImage = stockImage.createCopy();
        {
            // An empty origin means no offset.
            juce::LowLevelGraphicsSoftwareRenderer stock (stockImage, {}, clip);
            juce::Graphics g (stock);
            e.paintEntireComponent (g, false);
        }
        {
            const auto context = e.getLookAndFeel().createGraphicsContext (windowImage, {}, clip);
            // Without this check a stock context could be compared with itself and always pass.
            ASSERT_NE (dynamic_cast<WindowRenderer*> (context.get()), nullptr);
            juce::Graphics g (*context);
            e.paintEntireComponent (g, false);
        }
        // EXPECT rather than ASSERT, so the second clip is still checked after a failure on the
        // first.
        EXPECT_EQ (firstDifference (stockImage, windowImage), "");
    }
}
