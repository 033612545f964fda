// EBU Tech 3341 (loudness, true peak) and Tech 3342 (loudness range) cases, synthesised here and run
// through the real processing path at several sample rates and host block sizes.

#include "tests/dsp/LoudnessMeterTestSignals.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

using namespace loudness_test;

namespace
{
    // Marks a reading a case does not check. Any comparison with NaN is false, so expectNear skips
    // it and t >= none never starts a steady check.
    constexpr double none = std::numeric_limits<double>::quiet_NaN();

    struct ConformanceCase
    {
        std::string name;
        std::function<std::vector<float> (double sampleRate)> signal; // both channels carry it
        // Every reading defaults to none, so each case sets only what its standard case specifies.
        double integrated = none, momentaryAtEnd = none, shortTermAtEnd = none;
        double maxMomentary = none, maxShortTerm = none;
        double momentarySteadyAfter = none, shortTermSteadyAfter = none; // seconds; the expected value is -23
        double truePeakDb = none, range = none;
    };

    // Synthesises the sequence at each test's sample rate instead of once.
    std::function<std::vector<float> (double)> tones (std::vector<ToneSegment> segments)
    {
        return [segments] (double fs) { return toneSequence (segments, fs); };
    }

    // The period is in samples, so 4.0 is fs/4 as the true-peak cases need.
    std::function<std::vector<float> (double)> sine (double period, double peak, double phase)
    {
        return [=] (double fs) { return fadedSine (fs, period, peak, phase, 1.0); };
    }

    std::vector<ConformanceCase> cases()
    {
        std::vector<ConformanceCase> c;

        // add returns a pointer into c for setting expectations; the next push_back may
        // reallocate, so t is used only until the next add.
        auto add = [&c] (std::string name, std::function<std::vector<float> (double)> signal)
        {
            c.push_back ({});
            c.back().name = std::move (name);
            c.back().signal = std::move (signal);
            return &c.back();
        };

        // Tech 3341 loudness cases; the maxima follow from the loudest stretch.
        auto* t = add ("Tech3341Case1", tones ({ { 20.0, -23.0 } }));
        t->integrated = t->momentaryAtEnd = t->shortTermAtEnd = t->maxMomentary = t->maxShortTerm = -23.0;
        t = add ("Tech3341Case2", tones ({ { 20.0, -33.0 } }));
        t->integrated = t->momentaryAtEnd = t->shortTermAtEnd = t->maxMomentary = t->maxShortTerm = -33.0;
        // Only the integrated value and the maxima are checked, since the signal ends in a -36
        // stretch.
        t = add ("Tech3341Case3", tones ({ { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 } }));
        t->integrated = t->maxMomentary = t->maxShortTerm = -23.0;
        t = add ("Tech3341Case4", tones ({ { 10.0, -72.0 }, { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 }, { 10.0, -72.0 } }));
        t->integrated = t->maxMomentary = t->maxShortTerm = -23.0;
        // 20 s at -26, 20.1 s at -20 and 20 s at -26 integrate to -23, while the maxima come from
        // the -20 stretch.
        t = add ("Tech3341Case5", tones ({ { 20.0, -26.0 }, { 20.1, -20.0 }, { 20.0, -26.0 } }));
        t->integrated = -23.0;
        t->maxMomentary = t->maxShortTerm = -20.0;
        // 1.34 s at -20 plus 1.66 s at -30 makes a 3 s cycle. Once the 3 s short-term window spans
        // a whole cycle, it must read -23 ±0.1 every time it is checked.
        t = add ("Tech3341Case9", tones (repeated ({ { 1.34, -20.0 }, { 1.66, -30.0 } }, 5)));
        t->shortTermSteadyAfter = 3.0;
        t->maxShortTerm = -23.0;
        // 0.18 s plus 0.22 s makes a 0.4 s cycle, the momentary window's span, so momentary must
        // hold -23 after 1 s.
        t = add ("Tech3341Case12", tones (repeated ({ { 0.18, -20.0 }, { 0.22, -30.0 } }, 25)));
        t->momentarySteadyAfter = 1.0;
        t->maxMomentary = -23.0;

        // Tech 3341 true-peak cases: sines at fs/4, fs/6, fs/8 with 10 ms fades.
        add ("Tech3341Case15", sine (4.0, 0.5, 0.0))->truePeakDb = -6.0;
        add ("Tech3341Case16", sine (4.0, 0.5, 45.0))->truePeakDb = -6.0;
        add ("Tech3341Case17", sine (6.0, 0.5, 60.0))->truePeakDb = -6.0;
        add ("Tech3341Case18", sine (8.0, 0.5, 67.5))->truePeakDb = -6.0;
        // A peak of 1.41 is about +3 dB: 20 log10 1.41 ≈ 2.98.
        add ("Tech3341Case19", sine (4.0, 1.41, 45.0))->truePeakDb = 3.0;

        // Tech 3342 loudness range cases.
        add ("Tech3342Case1", tones ({ { 20.0, -20.0 }, { 20.0, -30.0 } }))->range = 10.0;
        add ("Tech3342Case2", tones ({ { 20.0, -20.0 }, { 20.0, -15.0 } }))->range = 5.0;
        add ("Tech3342Case3", tones ({ { 20.0, -40.0 }, { 20.0, -20.0 } }))->range = 20.0;
        add ("Tech3342Case4", tones ({ { 20.0, -50.0 }, { 20.0, -35.0 }, { 20.0, -20.0 }, { 20.0, -35.0 }, { 20.0, -50.0 } }))
            ->range = 15.0;

        return c;
    }

    void expectNear (double expected, float actual, double tolerance, const char* what)
    {
        // Skips any reading the case leaves as none.
        if (! std::isnan (expected))
        {
            EXPECT_NEAR (actual, expected, tolerance) << what;
        }
    }
}

class LoudnessConformance : public ::testing::TestWithParam<std::tuple<ConformanceCase, double>>
{
};

TEST_P (LoudnessConformance, MeetsTheStandardAtEveryBlockSize)
{
    const auto& [tc, sampleRate] = GetParam();
    const auto signal = tc.signal (sampleRate);
    const double seconds = (double) signal.size() / sampleRate;

    // Block size 1 costs a call per sample: run it on the short signals, and on all of them at 48 kHz.
    std::vector<int> blockSizes { 64, 441, 512, 4096 };
    // Block size 1 runs for signals up to 25 s at every rate, and for every signal at 48 kHz; the
    // 80 s Case 3 at 96 kHz skips it.
    if (seconds <= 25.0 || sampleRate == 48000.0)
        blockSizes.insert (blockSizes.begin(), 1);

    std::unique_ptr<Readings> first;

    for (int blockSize : blockSizes)
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        auto meter = std::make_unique<LoudnessMeter>();
        meter->prepare (sampleRate);
        int momentaryOutliers = 0, shortTermOutliers = 0;

        feed (*meter, signal, &signal, blockSize, [&] (int fed)
        {
            // The callback gets a count of samples fed so far. Once that time passes the case's
            // steady point, each momentary or short-term reading outside -23 ±0.1 counts as an
            // outlier.
            const double t = fed / sampleRate;
            if (t >= tc.momentarySteadyAfter && std::abs (meter->momentaryLufs.load() + 23.0) > 0.1)
                ++momentaryOutliers;
            if (t >= tc.shortTermSteadyAfter && std::abs (meter->shortTermLufs.load() + 23.0) > 0.1)
                ++shortTermOutliers;
        });

        const auto r = readingsOf (*meter);
        expectNear (tc.integrated, r.integrated, 0.1, "integrated");
        expectNear (tc.momentaryAtEnd, r.momentary, 0.1, "momentary");
        expectNear (tc.shortTermAtEnd, r.shortTerm, 0.1, "short-term");
        expectNear (tc.maxMomentary, r.maxMomentary, 0.1, "max momentary");
        expectNear (tc.maxShortTerm, r.maxShortTerm, 0.1, "max short-term");
        // Loudness range gets 1 LU of tolerance, the other readings 0.1.
        expectNear (tc.range, r.range, 1.0, "loudness range");
        EXPECT_EQ (momentaryOutliers, 0) << "momentary left -23 +- 0.1 after the steady point";
        EXPECT_EQ (shortTermOutliers, 0) << "short-term left -23 +- 0.1 after the steady point";

        if (! std::isnan (tc.truePeakDb))
        {
            // True peak may read at most 0.2 dB over the expected level and 0.4 dB under it.
            EXPECT_LE (toDb (r.truePeak), tc.truePeakDb + 0.2);
            EXPECT_GE (toDb (r.truePeak), tc.truePeakDb - 0.4);
        }

        // How the audio is cut into blocks must not change any result.
        if (first == nullptr)
        {
            // The first block size's readings become the reference, which every later size must
            // match within float rounding.
            first = std::make_unique<Readings> (r);
            continue;
        }

        EXPECT_FLOAT_EQ (r.integrated, first->integrated);
        EXPECT_FLOAT_EQ (r.range, first->range);
        EXPECT_FLOAT_EQ (r.truePeak, first->truePeak);
        EXPECT_FLOAT_EQ (r.maxMomentary, first->maxMomentary);
        EXPECT_FLOAT_EQ (r.maxShortTerm, first->maxShortTerm);
        EXPECT_FLOAT_EQ (r.momentary, first->momentary);
        EXPECT_FLOAT_EQ (r.shortTerm, first->shortTerm);
    }
}

// Every case runs at 44.1, 48 and 96 kHz, with names such as Tech3341Case1_48000Hz.
INSTANTIATE_TEST_SUITE_P (Ebu, LoudnessConformance,
                          ::testing::Combine (::testing::ValuesIn (cases()), ::testing::Values (44100.0, 48000.0, 96000.0)),
                          [] (const auto& info)
                          {
                              return std::get<0> (info.param).name + "_"
                                     + std::to_string ((int) std::get<1> (info.param)) + "Hz";
                          });
