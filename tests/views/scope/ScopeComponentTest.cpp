#include "ScopeTestSupport.h"

#include <array>

#include "views/scope/ScopeMaths.h"

//==============================================================================
struct ScopeModeCase
{
    const char* name;
    float ms, zoom;
    double rate;
    int width;
    bool freeRun;
    int expectedWindow;
    bool expectedImage;
};

class ScopeWindowAndMode : public ScopeFixture, public ::testing::WithParamInterface<ScopeModeCase>
{
};

TEST_P (ScopeWindowAndMode, FollowParametersRateAndWidth)
{
    const auto& c = GetParam();
    set (ParamIds::scopeMs, c.ms);
    set (ParamIds::scopeZoom, c.zoom);
    set (ParamIds::scopeFree, c.freeRun ? 1.0f : 0.0f);
    processor.analysisSampleRate.store (c.rate);
    scope.setSize (c.width, 253);

    scope.update();
    EXPECT_EQ (scope.getWindowSamples(), c.expectedWindow);
    EXPECT_EQ (scope.isImageMode(), c.expectedImage);
}

INSTANTIATE_TEST_SUITE_P (
    Table, ScopeWindowAndMode,
    ::testing::Values (ScopeModeCase { "Ms10Zoom4ClampsTo128", 10.0f, 4.0f, 48000.0, 542, false, 128, false },
                       ScopeModeCase { "Ms5000Zoom025ClampsTo520192", 5000.0f, 0.25f, 48000.0, 542, false, 520192, true },
                       ScopeModeCase { "DefaultWindowScrolls", 3000.0f, 1.0f, 48000.0, 542, false, 144000, true },
                       ScopeModeCase { "Width600Window1200Triggers", 25.0f, 1.0f, 48000.0, 600, false, 1200, false },
                       ScopeModeCase { "Width600Window1201Scrolls", 25.0f, 1.0f, 48040.0, 600, false, 1201, true },
                       ScopeModeCase { "FreeRunScrollsShortWindow", 10.0f, 1.0f, 48000.0, 542, true, 480, true },
                       ScopeModeCase { "Rate96kZoom2", 20.0f, 2.0f, 96000.0, 1000, false, 960, false }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
class ScopeTrigger : public ScopeFixture
{
};

TEST_F (ScopeTrigger, SineStartsEveryFrameJustAfterARisingCrossing)
{
    // 937.5 Hz at 48 kHz: 51.2 samples a period, so 800-sample frames land at five different phases.
    constexpr double hz = 937.5;
    constexpr float amplitude = 0.8f;
    const float maxFirst = amplitude * (float) std::sin (2.0 * M_PI * hz / fs);
    set (ParamIds::scopeMs, 20.0f); // 960 samples, triggered at 542 px

    std::vector<float> previous;
    for (int frame = -4; frame < 12; ++frame)
    {
        SCOPED_TRACE ("frame " + std::to_string (frame));
        juce::AudioBuffer<float> block (2, 800);
        for (int i = 0; i < 800; ++i)
            block.setSample (0, i, amplitude * (float) std::sin (2.0 * M_PI * hz * (double) (clock + i) / fs));
        block.copyFrom (1, 0, block, 0, 0, 800);
        clock += 800;
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);

        scope.update();
        if (frame < 0)
            continue; // the ring first needs window + 2048 samples of signal
        ASSERT_FALSE (scope.isImageMode());
        ASSERT_EQ (scope.getWindowSamples(), 960);

        const float* d = scope.getDisplaySamples();
        EXPECT_GT (d[0], 0.0f);
        EXPECT_LE (d[0], maxFirst + 1e-5f);
        EXPECT_GT (d[1], d[0]); // still rising

        // Frame to frame the picture moves by less than one sample step.
        if (! previous.empty())
        {
            for (int i = 0; i < 960; i += 7)
                ASSERT_NEAR (d[i], previous[(size_t) i], maxFirst + 1e-4f) << "sample " << i;
        }
        previous.assign (d, d + 960);
    }
}

TEST_F (ScopeTrigger, UsesTheChannelMixNotTheFocusBand)
{
    // Left and right in opposite phase: Side shows the sine, Stereo shows silence (no trigger).
    set (ParamIds::scopeMs, 20.0f);
    set (ParamIds::channelMode, 2.0f);
    pushStereo (4000, sine (937.5, 0.5f), [] (double t) { return -0.5f * (float) std::sin (2.0 * M_PI * 937.5 * t / fs); });
    scope.update();
    EXPECT_GT (scope.getDisplaySamples()[0], 0.0f);
    EXPECT_LT (scope.getDisplaySamples()[0], 0.07f);

    set (ParamIds::channelMode, 0.0f);
    scope.update();
    for (int i = 0; i < 960; ++i)
        ASSERT_EQ (scope.getDisplaySamples()[i], 0.0f) << i;
}

TEST_F (ScopeTrigger, NoCrossingStartsAtTheOldestSampleOfTheCopy)
{
    // A falling ramp never crosses upwards: the picture starts 2048 samples before the window.
    set (ParamIds::scopeMs, 10.0f); // 480 samples
    push (3000, [] (double t) { return 1.0f - (float) t * 1.0e-4f; });
    scope.update();
    const float oldest = 1.0f - (float) (3000 - 480 - 2048) * 1.0e-4f;
    EXPECT_NEAR (scope.getDisplaySamples()[0], oldest, 1e-6f);
}

TEST_F (ScopeTrigger, FocusLowKeepsOnlyTheLowBand)
{
    set (ParamIds::scopeMs, 20.0f);
    set (ParamIds::focus, 1.0f);
    push (4000, [] (double t) { return 0.4f * (float) (std::sin (2.0 * M_PI * 100.0 * t / fs) + std::sin (2.0 * M_PI * 6000.0 * t / fs)); });
    scope.update();

    float lowPeak = 0.0f;
    for (int i = 0; i < 960; ++i)
    {
        ASSERT_EQ (scope.getMidBand()[i], 0.0f);
        ASSERT_EQ (scope.getHighBand()[i], 0.0f);
        // The low band holds its envelope: never under the shown (low) signal.
        ASSERT_GE (scope.getLowBand()[i], std::abs (scope.getDisplaySamples()[i]));
        lowPeak = std::max (lowPeak, std::abs (scope.getLowBand()[i]));
    }
    EXPECT_GT (lowPeak, 0.25f);
}

//==============================================================================
// The colour of a tone, summed over the triggered window with the view's own colouring rule.
class ScopeToneColour : public ScopeFixture
{
protected:
    // Shares of red, green and blue.
    std::array<float, 3> shares (double hz)
    {
        set (ParamIds::scopeMs, 20.0f);
        set (ParamIds::scopeColorMode, 1.0f);
        push (4000, sine (hz, 0.8f));
        scope.update();

        double r = 0, g = 0, b = 0;
        for (int i = 0; i < scope.getWindowSamples(); ++i)
        {
            const auto c = ScopeColours::segmentColour (std::abs (scope.getLowBand()[i]), std::abs (scope.getMidBand()[i]),
                                                        std::abs (scope.getHighBand()[i]), { 1, 0, 1.6f });
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
        const double sum = r + g + b;
        return { (float) (r / sum), (float) (g / sum), (float) (b / sum) };
    }
};

TEST_F (ScopeToneColour, LowToneIsMostlyRed)
{
    // The one-pole split leaves 0.4 of a 100 Hz tone in the mid band, so green joins in; red leads.
    const auto share = shares (100.0);
    EXPECT_GT (share[0], share[1] + 0.05f);
    EXPECT_LT (share[2], 0.2f);
}

TEST_F (ScopeToneColour, HighToneIsMostlyBlue)
{
    const auto share = shares (8000.0);
    EXPECT_GT (share[2], share[1] + 0.05f);
    EXPECT_LT (share[0], 0.3f);
}

//==============================================================================
// Free-scroll sample accounting at 542 x 253: image 526 x 219, default 3000 ms = 144000 samples,
// f = 144000 / 526 samples per column.
class ScopeFreeScroll : public ScopeFixture
{
protected:
    static constexpr int imageW = 526;
    const double f = 144000.0 / 526.0;

    void SetUp() override
    {
        set (ParamIds::scopeFree, 1.0f);
        processor.analysisRing.setWritePosForTesting (0xFFFF0000u); // wraps within the test
        scope.update(); // the first frame at this size only makes the image
    }
};

TEST_F (ScopeFreeScroll, FirstFrameAtANewSizeDrawsTheWholeImageFromTheRing)
{
    EXPECT_TRUE (scope.isImageMode());
    EXPECT_EQ (scope.getImageWidth(), imageW);
    EXPECT_EQ (scope.getImageHeight(), 219);
    EXPECT_EQ (scope.getColumnsDrawnLastFrame(), imageW);
    EXPECT_EQ (scope.getWriteColumn(), 0) << "every column drawn: the oldest is at 0";
    EXPECT_EQ (scope.getLastWritePos(), 0xFFFF0000u);
    EXPECT_EQ (scope.getPeakHistory().size(), (size_t) imageW);

    // A new size draws the newest window again at that size and takes the counter.
    advanceCounter (5000);
    scope.setSize (400, 200);
    scope.update();
    EXPECT_EQ (scope.getImageWidth(), 384);
    EXPECT_EQ (scope.getImageHeight(), 166);
    EXPECT_EQ (scope.getColumnsDrawnLastFrame(), 384);
    EXPECT_EQ (scope.getWriteColumn(), 0);
    EXPECT_EQ (scope.getPendingSamples(), 0.0);
    EXPECT_EQ (scope.getLastWritePos(), 0xFFFF0000u + 5000u);
}

TEST_F (ScopeFreeScroll, ColumnsPerFrameKeepTheFractionalRemainder)
{
    int64_t written = 0, drawn = 0;
    for (int frame = 1; frame <= 200; ++frame) // crosses the 2^32 wrap of the counter
    {
        SCOPED_TRACE ("frame " + std::to_string (frame));
        advanceCounter (800);
        written += 800;
        scope.update();
        drawn += scope.getColumnsDrawnLastFrame();

        // Every written sample is either drawn (f per column) or still pending (less than a column;
        // exactly one column's worth only through rounding at an exact multiple).
        const double pending = scope.getPendingSamples();
        ASSERT_NEAR (pending, (double) written - (double) drawn * f, 1e-6);
        ASSERT_GE (pending, -1e-6);
        ASSERT_LE (pending, f + 1e-6);
        ASSERT_NEAR ((double) drawn, (double) written / f, 1.0);
        ASSERT_EQ (scope.getWriteColumn(), (int) (drawn % imageW));
    }
    EXPECT_LT (scope.getLastWritePos(), 0x100000u); // the counter did wrap
}

TEST_F (ScopeFreeScroll, JumpBeyondTheRingCapacityDropsTheBacklog)
{
    advanceCounter (800);
    scope.update();
    ASSERT_GT (scope.getPendingSamples(), 0.0);
    const int column = scope.getWriteColumn();

    advanceCounter ((uint32_t) processor.analysisRing.capacity + 1u);
    scope.update();
    EXPECT_EQ (scope.getColumnsDrawnLastFrame(), 0);
    EXPECT_EQ (scope.getPendingSamples(), 0.0);
    EXPECT_EQ (scope.getWriteColumn(), column);

    // The next ordinary frame counts only what came after the jump.
    advanceCounter (800);
    scope.update();
    EXPECT_EQ (scope.getColumnsDrawnLastFrame(), (int) std::floor (800.0 / f));
}

TEST_F (ScopeFreeScroll, MoreDueThanTheWidthDrawsOneImageWidth)
{
    advanceCounter ((uint32_t) processor.analysisRing.capacity); // 1915 columns due, 526 fit
    scope.update();
    EXPECT_EQ (scope.getColumnsDrawnLastFrame(), imageW);
    EXPECT_EQ (scope.getPendingSamples(), 0.0);
    EXPECT_EQ (scope.getWriteColumn(), 0);
}

TEST_F (ScopeFreeScroll, FreezeSkipsWhatWasWrittenMeanwhile)
{
    advanceCounter (800);
    scope.update();
    const int column = scope.getWriteColumn();

    set (ParamIds::scopeFreeze, 1.0f);
    advanceCounter (30000);
    scope.update();
    advanceCounter (30000);
    scope.update();
    EXPECT_EQ (scope.getWriteColumn(), column);
    EXPECT_EQ (scope.getPendingSamples(), 0.0);

    set (ParamIds::scopeFreeze, 0.0f);
    advanceCounter (800);
    scope.update();
    EXPECT_EQ (scope.getColumnsDrawnLastFrame(), (int) std::floor (800.0 / f));
    EXPECT_EQ (scope.getWriteColumn(), column + (int) std::floor (800.0 / f));
}

TEST_F (ScopeFreeScroll, WindowChangeRestartsColumnsAndClearsTheImage)
{
    push (48000, sine (100.0, 0.9f));
    scope.update();
    ASSERT_GT (scope.getWriteColumn(), 0);

    set (ParamIds::scopeMs, 2000.0f);
    scope.update();
    EXPECT_EQ (scope.getWindowSamples(), 96000);
    EXPECT_EQ (scope.getWriteColumn(), 0);
    EXPECT_EQ (scope.getColumnsDrawnLastFrame(), 0);

    const juce::Image::BitmapData data (const_cast<juce::Image&> (scope.getImage()), juce::Image::BitmapData::readOnly);
    for (int x = 0; x < scope.getImageWidth(); x += 25)
        for (int y = 0; y < scope.getImageHeight(); y += 9)
            ASSERT_EQ (data.getPixelColour (x, y), CurrentTheme::background) << x << "," << y;
}

TEST_F (ScopeFreeScroll, ReturningFromTriggeredContinuesTheImage)
{
    // 20 ms = 960 samples: triggered at 542 px unless "scopeFree" is on; f = 960 / 526.
    set (ParamIds::scopeMs, 20.0f);
    scope.update(); // window change: columns restart, counter taken again
    advanceCounter (100);
    scope.update();
    const int column = scope.getWriteColumn();
    ASSERT_EQ (column, (int) std::floor (100.0 / (960.0 / 526.0)));

    set (ParamIds::scopeFree, 0.0f);
    advanceCounter (800);
    scope.update();
    EXPECT_FALSE (scope.isImageMode());
    EXPECT_EQ (scope.getWriteColumn(), column); // the image waits

    // Back to scrolling: everything written since the last scrolling frame is due at once.
    set (ParamIds::scopeFree, 1.0f);
    advanceCounter (100);
    scope.update();
    const double pendingBefore = 100.0 - column * (960.0 / 526.0);
    const int due = (int) std::floor ((pendingBefore + 900.0) / (960.0 / 526.0));
    EXPECT_EQ (scope.getColumnsDrawnLastFrame(), due);
    EXPECT_EQ (scope.getWriteColumn(), (column + due) % imageW);
}

TEST_F (ScopeFreeScroll, TooSmallAreaConsumesNothing)
{
    scope.setSize (16, 253); // no plot width
    advanceCounter (8000);
    scope.update();
    EXPECT_EQ (scope.getLastWritePos(), 0xFFFF0000u);
    EXPECT_EQ (scope.getImageWidth(), imageW); // the old image is kept

    scope.setSize (300, 253);
    scope.update(); // a new image starts
    EXPECT_EQ (scope.getImageWidth(), 284);
    EXPECT_EQ (scope.getLastWritePos(), 0xFFFF0000u + 8000u);
}
