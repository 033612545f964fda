/*
 * Checks the numbers that MeterComponent publishes after each update. Most tests use a MeterBench:
 * fill loads a signal into the processor's analysis ring, setPeaks sets the processor's
 * per-channel peaks, set changes a parameter, and frames(n) runs n meter frames before the fields
 * are read. Plain tests cover the -60 dB floor, levels above full scale, first-frame ballistics
 * and the clip lamp. Parameterised suites cover the coefficients for each meter speed, which
 * source feeds the peak for each channel mode and focus band, mono modes freezing the stereo-only
 * values, and the focus split at 44.1 and 48 kHz. The last tests cover parameter and loudness
 * values copied every frame.
 */
#include "MeterTestSupport.h"

#include <vector>

#include "engine/dsp/FocusSplit.h"
#include "views/meter/MeterMeasurement.h"

namespace
{
// RMS of a sine with peak 1 is 1/√2, and 20·log10(1/√2) = -3.0103 dB.
constexpr float fullScaleSineRmsDb = -3.0103f;
} // namespace

// Every bar, marker and mid/side value sits at the -60 dB floor on silence, while the true peak
// has its own -100 floor.
TEST (MeterMeasurement, SilenceReadsTheFloorEverywhere)
{
    MeterBench b;
    b.fill (constant (0.0f, 0.0f));
    b.setPeaks (0.0f, 0.0f);
    b.frames (3);

    const auto& m = b.meter;
    EXPECT_EQ (m.numChannels, 2);
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch));
        for (float v : { m.rmsDb[ch], m.peakDb[ch], m.fallingPeakDb[ch], m.peakHoldDb[ch], m.displayRmsDb[ch], m.slowRmsDb[ch] })
            EXPECT_FLOAT_EQ (v, -60.0f);
        EXPECT_EQ (m.clipLevel[ch], 0.0f);
        // Two values that are both at the floor give a dynamics reading of zero.
        EXPECT_EQ (dynamicsDb (m.peakHoldDb[ch], m.displayRmsDb[ch]), 0.0f);
    }
    for (float v : { m.meanRmsDb, m.meanRmsHoldDb, m.midRmsDb, m.sideRmsDb, m.midPeakDb, m.sidePeakDb })
        EXPECT_FLOAT_EQ (v, -60.0f);
    EXPECT_EQ (m.truePeakDb, -100.0f);
}

// Uses no bench: a fresh processor whose ring was never written still reads the floor after a
// single update.
TEST (MeterMeasurement, EmptyRingReadsTheFloor)
{
    OrvantAudioProcessor p;
    MeterComponent meter (p);
    meter.update();
    EXPECT_FLOAT_EQ (meter.rmsDb[0], -60.0f);
    EXPECT_FLOAT_EQ (meter.midRmsDb, -60.0f);
}

// Identical channels make mid = (L+R)/2 equal to each channel, so mid matches the channel RMS, and
// side = 0 falls to the floor.
TEST (MeterMeasurement, FullScaleToneInBothChannels)
{
    MeterBench b;
    b.fill (tone (1.0f, 1.0f));
    b.frames (1);

    const auto& m = b.meter;
    EXPECT_NEAR (m.rmsDb[0], fullScaleSineRmsDb, 0.01f);
    EXPECT_NEAR (m.rmsDb[1], fullScaleSineRmsDb, 0.01f);
    EXPECT_NEAR (m.midRmsDb, fullScaleSineRmsDb, 0.01f);
    EXPECT_FLOAT_EQ (m.sideRmsDb, -60.0f);
    EXPECT_FLOAT_EQ (m.sidePeakDb, -60.0f);
    EXPECT_NEAR (m.midPeakDb, 0.0f, 0.01f);
    EXPECT_NEAR (m.peakDb[0], 0.0f, 0.01f);
}

// An anti-phase constant cancels mid to the floor and gives side = (1.2 - (-1.2))/2 = 1.2. For a
// constant signal RMS equals peak, so every reading is 20·log10(1.2) ≈ +1.58 dB, and the lamp
// lights.
TEST (MeterMeasurement, LevelsAboveFullScaleAreNotLimited)
{
    MeterBench b;
    b.fill (constant (1.2f, -1.2f));
    b.frames (1);

    const float plus158 = dbOf (1.2);
    EXPECT_NEAR (plus158, 1.58f, 0.01f);
    EXPECT_NEAR (b.meter.rmsDb[0], plus158, 1e-4f);
    EXPECT_NEAR (b.meter.rmsDb[1], plus158, 1e-4f);
    EXPECT_NEAR (b.meter.peakDb[0], plus158, 1e-4f);
    EXPECT_NEAR (b.meter.sidePeakDb, plus158, 1e-4f);
    EXPECT_NEAR (b.meter.sideRmsDb, plus158, 1e-4f);
    EXPECT_FLOAT_EQ (b.meter.midRmsDb, -60.0f);
    EXPECT_EQ (b.meter.clipLevel[0], 1.0f);
}

// Each smoothed value starts at the floor and moves by one coefficient times the gap to the new
// RMS, using the speed-0.5 row of the speed suite. For example r ≈ -3.01 gives rise ≈ 56.99 and
// display ≈ -60 + 56.99 × 0.245 ≈ -46.04. The RMS hold and both peak markers jump straight to the
// new value.
TEST (MeterMeasurement, FirstFrameBallisticsAtDefaultSpeed)
{
    MeterBench b;
    b.fill (tone (1.0f, 1.0f));
    b.frames (1);

    const auto& m = b.meter;
    const float r = m.rmsDb[0];
    const float rise = r + 60.0f;
    EXPECT_FLOAT_EQ (m.speed, 0.5f);
    EXPECT_NEAR (m.displayRmsDb[0], -60.0f + rise * 0.245f, 1e-3f);
    EXPECT_NEAR (m.slowRmsDb[0], -60.0f + rise * 0.06f, 1e-3f);
    EXPECT_NEAR (m.meanRmsDb, -60.0f + rise * 0.036f, 1e-3f);
    EXPECT_NEAR (m.meanRmsHoldDb, r, 1e-3f);
    EXPECT_FLOAT_EQ (m.peakHoldDb[0], m.peakDb[0]);
    EXPECT_FLOAT_EQ (m.fallingPeakDb[0], m.peakDb[0]);
    EXPECT_EQ (m.clipLevel[0], 1.0f);
}

// A peak of 0 dBFS for one frame, then nothing: the markers and the lamp fall frame by frame.
TEST (MeterMeasurement, PeakMarkerFallsToTheFloorIn150Frames)
{
    MeterBench b;
    b.setPeaks (1.0f, 1.0f);
    b.frames (1);
    b.setPeaks (0.0f, 0.0f);

    // The expected values fit a fall of 0.4 dB per frame from 0 dBFS: 149 × 0.4 = 59.6, and the
    // 150th frame reaches the floor.
    b.frames (149);
    EXPECT_NEAR (b.meter.fallingPeakDb[0], -59.6f, 1e-3f);
    b.frames (1);
    EXPECT_FLOAT_EQ (b.meter.fallingPeakDb[0], -60.0f);
}

TEST (MeterMeasurement, ClipLampGoesOutOnThe84thFrame)
{
    MeterBench b;
    b.setPeaks (1.0f, 0.0f);
    b.frames (1);
    EXPECT_EQ (b.meter.clipLevel[0], 1.0f);
    EXPECT_EQ (b.meter.clipLevel[1], 0.0f);
    b.setPeaks (0.0f, 0.0f);

    b.frames (83);
    EXPECT_GT (b.meter.clipLevel[0], 0.0f);
    b.frames (1);
    EXPECT_EQ (b.meter.clipLevel[0], 0.0f);
}

// clipLampStep takes the current level and the peak in dB. -0.1 dB still counts as a clip and
// resets the level to 1. -0.11 dB lets 0.5 drop to 0.488. A level below one step goes to 0, not
// below it.
TEST (MeterMeasurement, ClipLampThresholdIsInclusive)
{
    EXPECT_EQ (clipLampStep (0.5f, -0.1f), 1.0f);
    EXPECT_FLOAT_EQ (clipLampStep (0.5f, -0.11f), 0.488f);
    EXPECT_EQ (clipLampStep (0.005f, -60.0f), 0.0f);
}

//----------------------------------------------------------------------------------------------
struct SpeedCase
{
    // Expected output of meterBallistics for one speed. The tests below use a1 for the mean RMS,
    // a2 and a3 for the display rise and fall, a4 for the slow RMS feeding the VU, and f2 as the
    // peak-hold fall in dB per frame.
    float speed, a1, f1, f2, a2, a3, a4;
};

// Lets gtest print a failing case by its speed alone.
inline std::ostream& operator<< (std::ostream& os, const SpeedCase& c)
{
    return os << "speed " << c.speed;
}

class MeterSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P (MeterSpeed, BallisticConstants)
{
    const auto c = GetParam();
    const auto k = meterBallistics (c.speed);
    EXPECT_NEAR (k.a1, c.a1, 1e-6f);
    EXPECT_NEAR (k.f1, c.f1, 1e-6f);
    EXPECT_NEAR (k.f2, c.f2, 1e-6f);
    EXPECT_NEAR (k.a2, c.a2, 1e-6f);
    EXPECT_NEAR (k.a3, c.a3, 1e-6f);
    EXPECT_NEAR (k.a4, c.a4, 1e-6f);
}

// The hold has no wait time: it drops f2 dB on the first lower frame and then falls linearly.
// After 100 lower frames at speed 0.5 it reads -100 × 0.0875 = -8.75 dB.
TEST_P (MeterSpeed, PeakHoldFallsAtItsRateWithNoWait)
{
    const auto c = GetParam();
    MeterBench b;
    b.set (ParamIds::meterSpeed, c.speed);
    b.setPeaks (1.0f, 1.0f);
    b.frames (1);
    b.setPeaks (0.0f, 0.0f);
    b.frames (1);
    EXPECT_NEAR (b.meter.peakHoldDb[0], -c.f2, 1e-5f) << "falls from the first lower frame on";
    b.frames (99);
    EXPECT_NEAR (b.meter.peakHoldDb[0], -100.0f * c.f2, 1e-3f);
}

// Rising uses a2 for the display and a4 for the slow value, while falling toward the -60 floor of
// silence uses a3. At speed 0 the first frame gives -60 + 56.99 × 0.4 ≈ -37.2 dB.
TEST_P (MeterSpeed, RmsReadoutRisesAndFallsWithItsCoefficients)
{
    const auto c = GetParam();
    MeterBench b;
    b.set (ParamIds::meterSpeed, c.speed);
    b.fill (tone (1.0f, 1.0f));
    b.frames (1);
    const float r = b.meter.rmsDb[0];
    EXPECT_NEAR (b.meter.displayRmsDb[0], -60.0f + (r + 60.0f) * c.a2, 1e-3f);
    EXPECT_NEAR (b.meter.slowRmsDb[0], -60.0f + (r + 60.0f) * c.a4, 1e-3f);

    const float before = b.meter.displayRmsDb[0];
    b.fill (constant (0.0f, 0.0f));
    b.frames (1);
    EXPECT_NEAR (b.meter.displayRmsDb[0], before + (-60.0f - before) * c.a3, 1e-3f);
}

// Suffixes are the speed × 100: speed0, speed50, speed100.
INSTANTIATE_TEST_SUITE_P (Speeds, MeterSpeed,
                          ::testing::Values (SpeedCase { 0.0f, 0.06f, 0.05f, 0.15f, 0.4f, 0.12f, 0.09f },
                                             SpeedCase { 0.5f, 0.036f, 0.031f, 0.0875f, 0.245f, 0.07f, 0.06f },
                                             SpeedCase { 1.0f, 0.012f, 0.012f, 0.025f, 0.09f, 0.02f, 0.03f }),
                          [] (const auto& info) { return "speed" + std::to_string ((int) (info.param.speed * 100)); });

//----------------------------------------------------------------------------------------------
enum class PeakSource
{
    // The expected peak is the processor's left peak, 0.5 in the test.
    ProcessorLeft,
    ProcessorRight,
    // The expected peak is recomputed from the analysis window after the focus split and channel
    // mix.
    Window
};

struct PeakSourceCase
{
    const char* name;
    // The instances use mode 0 stereo, 1 mid, 2 side, 3 left, 4 right, and focus 0 full, 1 low, 2
    // mid, 3 high.
    int mode, focus;
    PeakSource source;
};

inline std::ostream& operator<< (std::ostream& os, const PeakSourceCase& c)
{
    return os << c.name;
}

class MeterPeakSource : public ::testing::TestWithParam<PeakSourceCase> {};

// The processor's peaks differ from anything in the window, so the reading shows where it came from.
TEST_P (MeterPeakSource, PeakComesFromTheRightPlace)
{
    const auto c = GetParam();
    MeterBench b;
    b.set (ParamIds::channelMode, (float) c.mode);
    b.set (ParamIds::focus, (float) c.focus);
    b.fill (tone (0.25f, 0.125f));
    b.setPeaks (0.5f, 0.7f);
    b.frames (1);

    // Reads back the 4096 samples the meter saw and applies the same focus split at 48 kHz, so the
    // expected window peak goes through the meter's own path.
    std::vector<float> l (4096), r (4096);
    b.processor.analysisRing.readLatest (l.data(), r.data(), 4096, 0);
    splitFocusBand (l.data(), 4096, (FocusBand) c.focus, 48000.0);
    splitFocusBand (r.data(), 4096, (FocusBand) c.focus, 48000.0);
    float windowPeak = 0.0f, rightWindowPeak = 0.0f;
    for (size_t i = 0; i < l.size(); ++i)
    {
        rightWindowPeak = std::max (rightWindowPeak, std::abs (r[i]));
        // Mid and side are halved sums and differences. Mode 4 takes the right channel, and both
        // stereo and left fall through to the left channel.
        const float x = c.mode == 1 ? (l[i] + r[i]) * 0.5f
                      : c.mode == 2 ? (l[i] - r[i]) * 0.5f
                      : c.mode == 4 ? r[i]
                                    : l[i];
        windowPeak = std::max (windowPeak, std::abs (x));
    }

    const float expected = c.source == PeakSource::ProcessorLeft    ? dbOf (0.5)
                           : c.source == PeakSource::ProcessorRight ? dbOf (0.7)
                                                                    : dbOf (windowPeak);
    EXPECT_NEAR (b.meter.peakDb[0], expected, 1e-3f);
    // In stereo the second bar mirrors the first: the processor's right peak at full band,
    // otherwise the right window peak.
    if (c.mode == 0)
    {
        EXPECT_NEAR (b.meter.peakDb[1], c.focus == 0 ? dbOf (0.7) : dbOf (rightWindowPeak), 1e-3f);
    }
}

// The processor's peaks are used only with full focus in stereo, left or right. Any focus band,
// and any mid or side mix, takes the peak from the window.
INSTANTIATE_TEST_SUITE_P (
    ModesAndFocus, MeterPeakSource,
    ::testing::Values (PeakSourceCase { "StereoFull", 0, 0, PeakSource::ProcessorLeft },
                       PeakSourceCase { "StereoLow", 0, 1, PeakSource::Window },
                       PeakSourceCase { "StereoHigh", 0, 3, PeakSource::Window },
                       PeakSourceCase { "MidFull", 1, 0, PeakSource::Window },
                       PeakSourceCase { "SideFull", 2, 0, PeakSource::Window },
                       PeakSourceCase { "SideMid", 2, 2, PeakSource::Window },
                       PeakSourceCase { "LeftFull", 3, 0, PeakSource::ProcessorLeft },
                       PeakSourceCase { "LeftHigh", 3, 3, PeakSource::Window },
                       PeakSourceCase { "RightFull", 4, 0, PeakSource::ProcessorRight },
                       PeakSourceCase { "RightLow", 4, 1, PeakSource::Window }),
    [] (const auto& info) { return std::string (info.param.name); });

//----------------------------------------------------------------------------------------------
struct MonoCase
{
    // Mode value and the name expected on the single bar.
    int mode;
    const char* name;
};

inline std::ostream& operator<< (std::ostream& os, const MonoCase& c)
{
    return os << "mode " << c.mode;
}

class MeterMonoMode : public ::testing::TestWithParam<MonoCase> {};

// Five stereo frames settle the values first. The stereo-only values are compared with EXPECT_EQ,
// so even a tiny smoothing step after switching to one channel fails the test.
TEST_P (MeterMonoMode, KeepsChannelOneAndStereoValuesFrozen)
{
    const auto c = GetParam();
    MeterBench b;
    b.fill (tone (0.5f, 0.25f));
    b.frames (5);

    auto& m = b.meter;
    const float frozen[] = { m.rmsDb[1],       m.peakDb[1],       m.fallingPeakDb[1], m.clipLevel[1], m.peakHoldDb[1],
                             m.displayRmsDb[1], m.slowRmsDb[1],    m.meanRmsDb,        m.meanRmsHoldDb, m.midRmsDb,
                             m.sideRmsDb,       m.midPeakDb,       m.sidePeakDb };
    const float leftDisplay = m.displayRmsDb[0];

    b.set (ParamIds::channelMode, (float) c.mode);
    // A much quieter tone would move every value that was still being updated.
    b.fill (tone (0.05f, 0.02f));
    b.frames (1);

    EXPECT_EQ (m.numChannels, 1);
    EXPECT_EQ (m.channelNames[0], juce::String (c.name));
    EXPECT_EQ (m.channelNames[1], juce::String ("R"));
    const float now[] = { m.rmsDb[1],       m.peakDb[1],    m.fallingPeakDb[1], m.clipLevel[1], m.peakHoldDb[1],
                          m.displayRmsDb[1], m.slowRmsDb[1], m.meanRmsDb,        m.meanRmsHoldDb, m.midRmsDb,
                          m.sideRmsDb,       m.midPeakDb,    m.sidePeakDb };
    for (size_t i = 0; i < std::size (frozen); ++i)
        EXPECT_EQ (now[i], frozen[i]) << "stereo-only value " << i << " moved";

    // The single bar glides on from the old left values.
    const auto k = meterBallistics (m.speed);
    // After five frames of the 0.5 tone the left display is near -21.5 dB. Every mono mix of the
    // new tone is lower, so the fall coefficient a3 applies from the old left value.
    EXPECT_NEAR (m.displayRmsDb[0], leftDisplay + (m.rmsDb[0] - leftDisplay) * k.a3, 1e-4f);

    // Back in stereo, the second channel and the "L" name return after one frame.
    b.set (ParamIds::channelMode, 0.0f);
    b.frames (1);
    EXPECT_EQ (m.numChannels, 2);
    EXPECT_EQ (m.channelNames[0], juce::String ("L"));
}

INSTANTIATE_TEST_SUITE_P (Modes, MeterMonoMode,
                          ::testing::Values (MonoCase { 1, "M" }, MonoCase { 2, "S" }, MonoCase { 3, "L" },
                                             MonoCase { 4, "R" }),
                          [] (const auto& info) { return std::string ("mode") + info.param.name; });

//----------------------------------------------------------------------------------------------
class MeterFocusRate : public ::testing::TestWithParam<double> {};

// A constant 1.0 with focus High becomes 1 - lp2000 = (1 - a)^(n + 1): the split runs at the
// analysis rate, from zero states, on every frame.
TEST_P (MeterFocusRate, HighBandOfAConstantDecaysFromItsFirstSample)
{
    // Separate benches per rate make the filter coefficient depend on the rate under test.
    const double fs = GetParam();
    MeterBench b (fs);
    b.set (ParamIds::focus, 3.0f);
    b.fill (constant (1.0f, 1.0f));
    // Two frames are run so the check also shows that the split starts from zero states again
    // instead of carrying over the first frame.
    b.frames (2);

    // a is the one-pole coefficient for 2000 Hz. At 48 kHz a = 1 - exp(-2π·2000/48000) ≈ 0.230, so
    // the first sample is 0.770 (≈ -2.27 dB) and the rest decay by the same factor, with q holding
    // (1 - a)^(n+1).
    const double a = 1.0 - std::exp (-2.0 * M_PI * 2000.0 / fs);
    double sum = 0.0, q = 1.0;
    for (int n = 0; n < 4096; ++n)
    {
        q *= (1.0 - a);
        sum += q * q;
    }
    EXPECT_NEAR (b.meter.rmsDb[0], dbOf (std::sqrt (sum / 4096.0)), 0.01f);
    EXPECT_NEAR (b.meter.peakDb[0], dbOf (1.0 - a), 1e-3f) << "the window's first sample is its peak";
    // Both channels get the same input, so they must read identically.
    EXPECT_FLOAT_EQ (b.meter.rmsDb[1], b.meter.rmsDb[0]);
}

TEST_P (MeterFocusRate, LowBandPassesLowTonesAndDropsHighOnes)
{
    const double fs = GetParam();
    // Two benches keep the tones from sharing filter state or ring contents.
    MeterBench low (fs), high (fs);
    for (auto* b : { &low, &high })
        b->set (ParamIds::focus, 1.0f);
    low.fill (tone (1.0f, 1.0f, 60.0, fs));
    high.fill (tone (1.0f, 1.0f, 9000.0, fs));
    low.frames (1);
    high.frames (1);
    EXPECT_GT (low.meter.rmsDb[0], -5.0f);
    EXPECT_LT (high.meter.rmsDb[0], -25.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, MeterFocusRate, ::testing::Values (44100.0, 48000.0),
                          [] (const auto& info) { return "fs" + std::to_string ((int) info.param); });

//----------------------------------------------------------------------------------------------
TEST (MeterMeasurement, ParametersAreCopiedEveryFrame)
{
    MeterBench b;
    // -14 is the component's initial value. The first update replaces it with the parameter's
    // value, -6.
    EXPECT_FLOAT_EQ (b.meter.vuReference, -14.0f);
    b.frames (1);
    EXPECT_FLOAT_EQ (b.meter.vuReference, -6.0f) << "the first update overwrites the initial value";
    EXPECT_TRUE (b.meter.coloured);

    // K offsets for meterScale 0 to 3: none, then 20, 14 and 12 dB.
    const float offsets[] = { 0.0f, 20.0f, 14.0f, 12.0f };
    for (int scale = 0; scale < 4; ++scale)
    {
        b.set (ParamIds::meterScale, (float) scale);
        b.frames (1);
        EXPECT_EQ (b.meter.kOffset, offsets[scale]) << "meterScale " << scale;
    }

    b.set (ParamIds::staticColor, 1.0f);
    b.set (ParamIds::vuRef, -18.0f);
    b.set (ParamIds::focus, 2.0f);
    b.frames (1);
    EXPECT_FALSE (b.meter.coloured);
    EXPECT_FLOAT_EQ (b.meter.vuReference, -18.0f);
    EXPECT_EQ (b.meter.focusBand, 2);
}

TEST (MeterMeasurement, LoudnessValuesAreCopied)
{
    MeterBench b;
    auto& lm = b.processor.loudnessMeter;
    lm.momentaryLufs = -20.5f;
    lm.shortTermLufs = -21.0f;
    lm.integratedLufs = -23.0f;
    lm.maxMomentaryLufs = -12.0f;
    lm.maxShortTermLufs = -15.0f;
    lm.truePeak = 0.5f;
    lm.loudnessRange = 6.5f;
    b.frames (1);

    const auto& m = b.meter;
    EXPECT_EQ (m.momentaryLufs, -20.5f);
    EXPECT_EQ (m.shortTermLufs, -21.0f);
    EXPECT_EQ (m.integratedLufs, -23.0f);
    EXPECT_EQ (m.maxMomentaryLufs, -12.0f);
    EXPECT_EQ (m.maxShortTermLufs, -15.0f);
    // A linear true peak of 0.5 is 20·log10(0.5) = -6.0206 dBTP.
    EXPECT_NEAR (m.truePeakDb, -6.0206f, 1e-3f);
    EXPECT_EQ (m.loudnessRange, 6.5f);
    // Each ratio is the true peak minus the loudness: -6.02 + 23 = 16.98 and -6.02 + 21 = 14.98.
    EXPECT_NEAR (peakToLoudnessRatio (m.truePeakDb, m.integratedLufs), 16.979f, 1e-3f);
    EXPECT_NEAR (peakToShortTermRatio (m.truePeakDb, m.shortTermLufs), 14.979f, 1e-3f);

    // After a statistics reset the meter publishes "nothing measured" again.
    lm.integratedLufs = -100.0f;
    lm.maxMomentaryLufs = -100.0f;
    lm.truePeak = 0.0f;
    lm.loudnessRange = LoudnessMeter::noLoudnessRange;
    b.frames (1);
    // A linear true peak of 0 maps to the -100 floor. Both ratios then report noRatioDb, even
    // though short-term still reads -21.
    EXPECT_EQ (m.truePeakDb, -100.0f);
    EXPECT_EQ (peakToLoudnessRatio (m.truePeakDb, m.integratedLufs), noRatioDb);
    EXPECT_EQ (peakToShortTermRatio (m.truePeakDb, m.shortTermLufs), noRatioDb);
}

// The loudness copies against the real meter: a stereo 997 Hz sine at -23 dBFS per channel reads
// -23 LUFS (EBU Tech 3341, case 1) momentary, short-term and integrated, and its true peak -23 dBTP.
TEST (MeterMeasurement, LoudnessOfTheEbuReferenceTone)
{
    MeterBench b;
    // -23 dBFS as a linear peak amplitude, about 0.0708.
    const float amplitude = std::pow (10.0f, -23.0f / 20.0f);
    for (int frame = 0; frame < 375; ++frame) // 6.25 s
    {
        b.fill (tone (amplitude, amplitude, 997.0), 1);
        b.frames (1);
    }

    const auto& m = b.meter;
    EXPECT_NEAR (m.momentaryLufs, -23.0f, 0.1f);
    EXPECT_NEAR (m.shortTermLufs, -23.0f, 0.1f);
    EXPECT_NEAR (m.integratedLufs, -23.0f, 0.1f);
    EXPECT_NEAR (m.truePeakDb, -23.0f, 0.2f);
    EXPECT_NEAR (peakToLoudnessRatio (m.truePeakDb, m.integratedLufs), 0.0f, 0.3f);
    // Sample RMS is the peak level minus 3.01 dB for a sine: -23 - 3.01 = -26.01.
    EXPECT_NEAR (m.rmsDb[0], -26.01f, 0.05f) << "sample RMS of the same tone";
}
