// Readouts that have no data show "--" from the first frame without it, through the whole chain from
// processBlock to the texts the painter draws: DYN once the source stops, LRA from start-up and from a
// statistics reset until the loudness meter has its first range.
#include "MeterTestSupport.h"

#include <string>

#include "engine/dsp/LoudnessMeter.h"
#include "views/meter/MeterReadouts.h"

namespace
{
std::string textOf (const MeterReadout& r) { return r.text.toString().toStdString(); }

struct StopCase
{
    const char* name;
    float channelMode;
    float meterSpeed;
};

std::ostream& operator<< (std::ostream& os, const StopCase& c) { return os << c.name; }

// A tone whose level steps by 3 dB every two seconds (so the range has something to measure), about
// 12 dB of crest from a few louder clicks.
MeterBench::Generator music()
{
    return [] (long n)
    {
        const double t = (double) n / 48000.0;
        const double level = std::pow (10.0, (-18.0 + 3.0 * (double) ((n / 96000) % 4)) / 20.0);
        double s = level * std::sin (2.0 * M_PI * 440.0 * t);
        if (n % 9600 == 0)
            s = 4.0 * level;
        return std::make_pair ((float) s, (float) (0.8 * s));
    };
}
} // namespace

class MeterStaleDyn : public ::testing::TestWithParam<StopCase>
{
};

// The source stops (SYSTEM off, a player stopped): the held peak falls a fraction of a dB per frame
// while the smoothed RMS glides to -inf over about a second, so their difference would climb to 40-50 dB.
TEST_P (MeterStaleDyn, ReadsNoDataFromTheFirstFrameWhoseWindowIsSilent)
{
    const auto& c = GetParam();
    MeterBench b;
    b.set (ParamIds::channelMode, c.channelMode);
    b.set (ParamIds::meterSpeed, c.meterSpeed);
    for (int frame = 0; frame < 120; ++frame)
    {
        b.fill (music(), 1);
        b.frames (1);
    }
    const auto playing = textOf (b.meter.dynamicsReadout (0));
    ASSERT_NE (playing, "--");
    const float crestWhilePlaying = std::stof (playing);

    // One 800-sample block of silence per frame: the 4096-sample window is silent from the sixth on.
    const int firstSilentWindow = (MeterComponent::windowSize + MeterBench::blockSize - 1) / MeterBench::blockSize;
    for (int frame = 1; frame <= 200; ++frame)
    {
        b.fill (constant (0.0f, 0.0f), 1);
        b.frames (1);
        SCOPED_TRACE ("frame " + std::to_string (frame) + " after the stop");
        const auto dyn = textOf (b.meter.dynamicsReadout (0));
        if (frame >= firstSilentWindow)
        {
            ASSERT_EQ (dyn, "--");
        }
        else if (dyn != "--")
        {
            // Still measuring the tail of the music in the window: a crest, not a made-up 40 dB.
            ASSERT_LT (std::stof (dyn), crestWhilePlaying + 12.0f);
        }
    }

    // And a number again as soon as there is signal.
    b.fill (music(), 1);
    b.frames (1);
    EXPECT_NE (textOf (b.meter.dynamicsReadout (0)), "--");
}

INSTANTIATE_TEST_SUITE_P (Stops, MeterStaleDyn,
                          ::testing::Values (StopCase { "StereoDefaultSpeed", 0.0f, 0.5f },
                                             StopCase { "StereoSlow", 0.0f, 1.0f },
                                             StopCase { "StereoFast", 0.0f, 0.0f },
                                             StopCase { "Mid", 1.0f, 0.5f },
                                             StopCase { "Left", 3.0f, 0.5f }),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
// Frames of music until the loudness meter publishes a range; checks the LRA cell on every frame on
// the way. Returns the number of frames it took.
int framesUntilTheFirstRange (MeterBench& b, int limit)
{
    for (int frame = 1; frame <= limit; ++frame)
    {
        b.fill (music(), 1);
        b.frames (1);
        const float published = b.processor.loudnessMeter.loudnessRange.load();
        const auto lra = textOf (b.meter.panelReadouts().cells[0][1]);
        if (b.meter.loudnessRange == LoudnessMeter::noLoudnessRange)
        {
            EXPECT_EQ (lra, "--") << "frame " << frame << ": no range measured yet";
            continue;
        }
        EXPECT_NE (lra, "--") << "frame " << frame;
        EXPECT_GE (published, 0.0f);
        return frame;
    }
    return -1;
}
} // namespace

TEST (MeterStaleLra, ReadsNoDataFromStartUpUntilTheFirstRange)
{
    MeterBench b;
    // The 20th short-term value of the range enters 4.9 s after the start: frame 294 of 800 samples.
    const int frames = framesUntilTheFirstRange (b, 600);
    EXPECT_GE (frames, 290);
    EXPECT_LE (frames, 300);
}

TEST (MeterStaleLra, ReadsNoDataAfterAResetUntilTheFirstRangeOfTheNewMeasurement)
{
    MeterBench b;
    ASSERT_GT (framesUntilTheFirstRange (b, 600), 0);
    for (int frame = 0; frame < 300; ++frame)
    {
        b.fill (music(), 1);
        b.frames (1);
    }
    ASSERT_NE (textOf (b.meter.panelReadouts().cells[0][1]), "--");
    ASSERT_GT (b.meter.loudnessRange, 0.5f);

    b.processor.loudnessMeter.resetStatistics(); // RESET
    b.frames (1);
    EXPECT_EQ (textOf (b.meter.panelReadouts().cells[0][1]), "--") << "at once, before the next block";

    // The new measurement waits for a 3 s window of audio from after the reset, then for 20 values.
    const int frames = framesUntilTheFirstRange (b, 600);
    EXPECT_GE (frames, 290);
    EXPECT_LE (frames, 300);
    EXPECT_NE (textOf (b.meter.panelReadouts().cells[0][1]), "0.0 LU") << "the music's range, not a placeholder";
}
