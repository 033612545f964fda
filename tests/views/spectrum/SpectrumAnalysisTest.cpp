// The spectrum analysis measured against known signals.
#include "SpectrumTestSupport.h"

#include "views/spectrum/SpectrumAnalysisMaths.h"

namespace
{
// --- a full-scale bin-centred sine reads 0 dB at every FFT size ---------------------------------

class SpectrumSizeTest : public SpectrumViewTest, public ::testing::WithParamInterface<int>
{
};

TEST_P (SpectrumSizeTest, FullScaleCentredSineReadsZeroDbAtItsBin)
{
    const int sizeIndex = GetParam();
    setPlain (processor, ParamIds::fftSize, (float) sizeIndex);
    feed (sine (centredHz, 1.0f, 1.0f), settleFrames);

    const int n = 512 << sizeIndex;
    ASSERT_EQ (view.getFftSize(), n);
    ASSERT_EQ (view.getNumBins(), n / 2);
    ASSERT_EQ ((int) view.getSmoothedDb().size(), n / 2);

    const int bin = binOf (centredHz);
    EXPECT_NEAR (levelAtBin (bin), 0.0f, 0.05f);
    EXPECT_FLOAT_EQ (view.binValueAt ((float) centredHz), levelAtBin (bin));

    // Hann side lobes: far from the tone the spectrum is down at the floor region.
    EXPECT_LT (levelAtBin (bin * 3 + 7), -90.0f) << "leakage far from the tone";
}

INSTANTIATE_TEST_SUITE_P (AllSizes, SpectrumSizeTest, ::testing::Range (0, 7),
                          [] (const auto& info) { return "N" + std::to_string (512 << info.param); });

// --- channel modes ------------------------------------------------------------------------------

struct ModeCase
{
    const char* name;
    int mode;
    float gainLeft, gainRight;
    float expectedDb;
};

class SpectrumModeTest : public SpectrumViewTest, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P (SpectrumModeTest, ReadsTheMixOfTheChannelMode)
{
    const auto& c = GetParam();
    setPlain (processor, ParamIds::channelMode, (float) c.mode);
    feed (sine (centredHz, c.gainLeft, c.gainRight), settleFrames);

    const int bin = binOf (centredHz);
    if (c.expectedDb <= spectrumFloorDb)
    {
        for (size_t j = 0; j < view.getSmoothedDb().size(); ++j)
            ASSERT_LE (view.getSmoothedDb()[j], spectrumFloorDb + 0.01f) << "bin " << j;
    }
    else
        EXPECT_NEAR (levelAtBin (bin), c.expectedDb, 0.05f);
}

INSTANTIATE_TEST_SUITE_P (
    Modes, SpectrumModeTest,
    ::testing::Values (ModeCase { "StereoLeftOnly", 0, 1.0f, 0.0f, -6.02f },
                       ModeCase { "MidLeftOnly", 1, 1.0f, 0.0f, -6.02f },
                       ModeCase { "MidIdentical", 1, 1.0f, 1.0f, 0.0f },
                       ModeCase { "SideIdentical", 2, 1.0f, 1.0f, -120.0f },
                       ModeCase { "SideAntiPhase", 2, 1.0f, -1.0f, 0.0f },
                       ModeCase { "StereoAntiPhase", 0, 1.0f, -1.0f, -120.0f },
                       ModeCase { "LeftOfLeftOnly", 3, 1.0f, 0.0f, 0.0f },
                       ModeCase { "RightOfLeftOnly", 4, 1.0f, 0.0f, -120.0f },
                       ModeCase { "RightHalfLevel", 4, 0.0f, 0.5f, -6.02f }),
    [] (const auto& info) { return std::string (info.param.name); });

// --- silence, ballistics, history ---------------------------------------------------------------

TEST_F (SpectrumViewTest, SilenceReadsTheFloorEverywhere)
{
    feed (silence(), settleFrames);
    for (size_t j = 0; j < view.getSmoothedDb().size(); ++j)
    {
        ASSERT_FLOAT_EQ (view.getSmoothedDb()[j], -120.0f) << "bin " << j;
        ASSERT_FLOAT_EQ (view.getHistoryDb()[j], -120.0f) << "bin " << j;
    }
}

struct BallisticsCase
{
    const char* name;
    float smoothing, attack, release;
};

class SpectrumBallisticsTest : public SpectrumViewTest, public ::testing::WithParamInterface<BallisticsCase>
{
};

// 512 points fit inside one 800-sample frame, so every update sees a wholly new window: the smoothed
// level moves by exactly the attack or release fraction per update, whatever the time between them.
TEST_P (SpectrumBallisticsTest, MovesByItsFractionPerUpdate)
{
    const auto& c = GetParam();
    setPlain (processor, ParamIds::fftSize, 0.0f);
    setPlain (processor, ParamIds::specSmooth, c.smoothing);
    feed (silence(), 2);
    const int bin = binOf (centredHz);
    ASSERT_FLOAT_EQ (levelAtBin (bin), -120.0f);

    float expected = -120.0f;
    for (int k = 1; k <= 3; ++k)
    {
        SCOPED_TRACE ("attack update " + std::to_string (k));
        feed (sine (centredHz, 1.0f, 1.0f), 1);
        expected += (0.0f - expected) * c.attack;
        EXPECT_NEAR (levelAtBin (bin), expected, 0.06f);
    }

    feed (sine (centredHz, 1.0f, 1.0f), 40);
    expected = levelAtBin (bin);
    for (int k = 1; k <= 3; ++k)
    {
        SCOPED_TRACE ("release update " + std::to_string (k));
        feed (silence(), 1);
        expected += (-120.0f - expected) * c.release;
        EXPECT_NEAR (levelAtBin (bin), expected, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P (Smoothing, SpectrumBallisticsTest,
                          ::testing::Values (BallisticsCase { "None", 0.0f, 1.0f, 1.0f },
                                             BallisticsCase { "Default", 0.3f, 0.85f, 0.7f },
                                             BallisticsCase { "Heaviest", 0.95f, 0.525f, 0.05f }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SpectrumViewTest, HistoryFallsByAFixedStepPerUpdateUntilItMeetsTheSpectrum)
{
    setPlain (processor, ParamIds::fftSize, 0.0f);
    setPlain (processor, ParamIds::specSmooth, 0.0f);
    setPlain (processor, ParamIds::specHistory, 1.0f);
    feed (sine (centredHz, 1.0f, 1.0f), 10);
    const int bin = binOf (centredHz);
    const float peak = view.getHistoryDb()[(size_t) bin];
    ASSERT_NEAR (peak, 0.0f, 0.06f);

    feed (silence(), 25);
    ASSERT_FLOAT_EQ (levelAtBin (bin), -120.0f);
    EXPECT_NEAR (view.getHistoryDb()[(size_t) bin], peak - 25 * 0.12f, 1.0e-3f);

    // Switched off and on again: the line restarts at the live spectrum.
    setPlain (processor, ParamIds::specHistory, 0.0f);
    feed (silence(), 1);
    EXPECT_FALSE (view.isHistoryOn());
    setPlain (processor, ParamIds::specHistory, 1.0f);
    feed (silence(), 1);
    EXPECT_FLOAT_EQ (view.getHistoryDb()[(size_t) bin], -120.0f);
}

// A view settled on digital silence skips the analysis while only zeros arrive with the same settings;
// anything that would change what it shows must still show at the next update.
TEST_F (SpectrumViewTest, SettledOnSilenceStillFollowsEverythingThatChangesTheLevels)
{
    setPlain (processor, ParamIds::fftSize, 0.0f);
    setPlain (processor, ParamIds::specSmooth, 0.0f);
    setPlain (processor, ParamIds::specHistory, 0.0f);

    // A stereo sum that cancels reads as silence, but the samples are not zeros: another mode shows them.
    feed (sine (centredHz, 1.0f, -1.0f), settleFrames);
    const int bin = binOf (centredHz);
    ASSERT_FLOAT_EQ (levelAtBin (bin), -120.0f);
    setPlain (processor, ParamIds::channelMode, 3.0f);
    feed (sine (centredHz, 1.0f, -1.0f), 1);
    EXPECT_NEAR (levelAtBin (bin), 0.0f, 0.06f) << "left alone after the mode changed";

    setPlain (processor, ParamIds::channelMode, 0.0f);
    feed (silence(), settleFrames);
    ASSERT_FLOAT_EQ (levelAtBin (bin), -120.0f);

    // One sample that is not zero, written since the last update, is analysed.
    feed ([] (float* l, float* r, int n, long long) {
        std::fill (l, l + n, 0.0f);
        std::fill (r, r + n, 0.0f);
        l[n - 256] = 0.5f; // the middle of the newest 512-point window
    }, 1);
    EXPECT_GT (levelAtBin (bin), -120.0f);

    feed (silence(), settleFrames);
    ASSERT_FLOAT_EQ (levelAtBin (bin), -120.0f);

    // The history switched on while settled starts at the live spectrum; a tone after that rises
    // by the same step as from a view that never settled.
    setPlain (processor, ParamIds::specHistory, 1.0f);
    feed (silence(), 1);
    EXPECT_TRUE (view.isHistoryOn());
    EXPECT_FLOAT_EQ (view.getHistoryDb()[(size_t) bin], -120.0f);
    feed (sine (centredHz, 1.0f, 1.0f), 1);
    EXPECT_NEAR (levelAtBin (bin), 0.0f, 0.06f);
    EXPECT_NEAR (view.getHistoryDb()[(size_t) bin], 0.0f, 0.06f);
}

// --- FFT size ------------------------------------------------------------------------------------

TEST_F (SpectrumViewTest, FirstUpdateAtTheDefaultSizeStartsAt16384Points)
{
    EXPECT_EQ (view.getFftSize(), 8192);
    feed (silence(), 1);
    EXPECT_EQ (view.getFftOrder(), 14);
    EXPECT_EQ (view.getNumBins(), 8192);
}

TEST_F (SpectrumViewTest, ChangingTheSizeRestartsSmoothingAndHistory)
{
    setPlain (processor, ParamIds::specHistory, 1.0f);
    feed (sine (centredHz, 1.0f, 1.0f), settleFrames);
    ASSERT_NEAR (levelAtBin (binOf (centredHz)), 0.0f, 0.05f);

    view.setFftOrder (12);
    EXPECT_EQ (view.getNumBins(), 2048);
    for (size_t j = 0; j < 2048; ++j)
    {
        ASSERT_FLOAT_EQ (view.getSmoothedDb()[j], -120.0f);
        ASSERT_FLOAT_EQ (view.getHistoryDb()[j], -120.0f);
    }

    // Through the parameter: the first update at the new size is one attack step from the floor, and
    // the history restarts there instead of holding the old peak.
    setPlain (processor, ParamIds::fftSize, 2.0f);
    feed (sine (centredHz, 1.0f, 1.0f), 1);
    const int bin = binOf (centredHz);
    EXPECT_EQ (view.getFftSize(), 2048);
    EXPECT_NEAR (levelAtBin (bin), -120.0f + 120.0f * 0.85f, 0.06f);
    EXPECT_FLOAT_EQ (view.getHistoryDb()[(size_t) bin], levelAtBin (bin));
}

TEST_F (SpectrumViewTest, SpectrogramModeLeavesTheSpectrumAlone)
{
    feed (sine (centredHz, 1.0f, 1.0f), settleFrames);
    const float before = levelAtBin (binOf (centredHz));
    setPlain (processor, ParamIds::spectrogram, 1.0f);
    feed (silence(), 10);
    EXPECT_TRUE (view.isSpectrogram());
    EXPECT_FLOAT_EQ (levelAtBin (binOf (centredHz)), before);

    view.viewMode = 1; // the main instance while the second one shows the spectrogram
    EXPECT_FALSE (view.isSpectrogram());
    view.viewMode = 2;
    setPlain (processor, ParamIds::spectrogram, 0.0f);
    EXPECT_TRUE (view.isSpectrogram());
}

TEST_F (SpectrumViewTest, BinValueRoundsToTheNearestBinWithinRange)
{
    setPlain (processor, ParamIds::fftSize, 0.0f); // 512 points: 93.75 Hz per bin
    feed (sine (centredHz, 1.0f, 1.0f), 10);
    const auto& db = view.getSmoothedDb();
    EXPECT_FLOAT_EQ (view.binValueAt (0.0f), db[1]);
    EXPECT_FLOAT_EQ (view.binValueAt (-50.0f), db[1]);
    EXPECT_FLOAT_EQ (view.binValueAt (24000.0f), db[255]);
    EXPECT_FLOAT_EQ (view.binValueAt (1.0e9f), db[255]);
    EXPECT_FLOAT_EQ (view.binValueAt (937.5f + 46.8f), db[10]);
    EXPECT_FLOAT_EQ (view.binValueAt (937.5f + 46.875f), db[11]); // half a bin rounds away from zero
    EXPECT_FLOAT_EQ (view.binValueAt (std::nanf ("")), db[1]);
}
} // namespace
