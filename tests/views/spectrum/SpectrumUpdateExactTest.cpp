// The spectrum's per-frame analysis and its columns, against the plain per-bin arithmetic they stand for:
// the loops over the bins are written for speed (branch-free, vectorised, only the bins a plot can read),
// and must give the same bits.
#include "SpectrumTestSupport.h"

#include <cstring>
#include <limits>

#include "views/spectrum/RealTransform.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumLevels.h"

namespace
{
std::uint32_t bits (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

// The highest frequency any setting shows (the focus ranges and reference points end there).
constexpr float topHz = 20000.0f;

// --- the view's levels, frame by frame, against one bin at a time ---------------------------------

struct UpdateCase
{
    const char* name;
    int sizeIndex;      // "fftSize" choice
    int mode;           // "channelMode"
    float smoothing;    // "specSmooth"
    bool history;       // "specHistory"
    int reference;      // "specRefFactory": a reference keeps the power average running
    int signal;         // 0 music-like, 1 sine with silent gaps, 2 music with an infinity and a NaN burst
    double rate;
};

// The analysis as one plain loop over every bin: magnitude (hypot's double root), dB, ballistics,
// history and the reference's power average.
struct PlainModel
{
    explicit PlainModel (int order)
        : n (1 << order), transform (order), window ((size_t) n, juce::dsp::WindowingFunction<float>::hann, true),
          left ((size_t) n), right ((size_t) n), smoothed ((size_t) n / 2, spectrumFloorDb),
          history ((size_t) n / 2, spectrumFloorDb), average ((size_t) n / 2, 0.0f)
    {
    }

    void frame (const AnalysisRing& ring, int mode, float smoothing, bool historyOn, bool averaging)
    {
        ring.readLatest (left.data(), right.data(), n, 0);
        float* in = transform.input();
        bool silent = true;
        for (int i = 0; i < n; ++i)
        {
            in[i] = monoMix (mode, left[(size_t) i], right[(size_t) i]);
            silent = silent && in[i] == 0.0f;
        }
        if (! silent)
        {
            window.multiplyWithWindowingTable (in, (size_t) n);
            transform.perform();
        }
        const float* bins = transform.output();
        const float scale = 2.0f / (float) n;
        averaged = averaging ? std::min (averaged + 1, 128) : 0;
        const float weight = 1.0f / (float) std::max (averaged, 1);
        for (int j = 0; j < n / 2; ++j)
        {
            float m = 0.0f;
            if (! silent)
            {
                const float re = bins[2 * j], im = bins[2 * j + 1];
                m = std::isfinite (re) && std::isfinite (im) ? (float) std::sqrt ((double) re * re + (double) im * im)
                                                             : std::hypot (re, im);
            }
            m *= scale;
            if (averaging)
                average[(size_t) j] += (m * m - average[(size_t) j]) * weight;
            const float level = magnitudeToDb (m);
            float& s = smoothed[(size_t) j];
            s += (level - s) * (level > s ? spectrumAttack (smoothing) : spectrumRelease (smoothing));
            if (historyOn)
                history[(size_t) j] = historyWasOn ? std::max (history[(size_t) j] - 0.12f, s) : s;
        }
        historyWasOn = historyOn;
    }

    int n;
    RealTransform transform;
    juce::dsp::WindowingFunction<float> window;
    std::vector<float> left, right, smoothed, history, average;
    int averaged = 0;
    bool historyWasOn = false;
};

class SpectrumUpdateExactTest : public ::testing::TestWithParam<UpdateCase>
{
};

TEST_P (SpectrumUpdateExactTest, LevelsEqualThePlainPerBinArithmeticBitForBit)
{
    const auto& c = GetParam();
    OrvantAudioProcessor processor;
    processor.prepareToPlay (c.rate, 800);
    setPlain (processor, ParamIds::fftSize, (float) c.sizeIndex);
    setPlain (processor, ParamIds::channelMode, (float) c.mode);
    setPlain (processor, ParamIds::specSmooth, c.smoothing);
    setPlain (processor, ParamIds::specHistory, c.history ? 1.0f : 0.0f);
    setPlain (processor, ParamIds::specRefFactory, (float) c.reference);
    SpectrumComponent view (processor);
    view.setSize (565, 154);

    PlainModel model (c.sizeIndex + 9);
    std::mt19937 rng (11);
    std::normal_distribution<float> gauss (0.0f, 0.2f);
    PinkNoiseFilter pink[2];
    std::vector<float> l (800), r (800);
    long long t = 0;
    int framesCompared = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        for (int i = 0; i < 800; ++i, ++t)
        {
            const auto tone = (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * (double) t / c.rate);
            if (c.signal == 1)
            {
                const bool gap = (frame / 6) % 2 == 1;
                l[(size_t) i] = gap ? 0.0f : 0.7f * tone;
                r[(size_t) i] = gap ? 0.0f : -0.3f * tone;
            }
            else
            {
                l[(size_t) i] = pink[0].next (gauss (rng)) + 0.3f * tone;
                r[(size_t) i] = pink[1].next (gauss (rng)) + 0.1f * tone;
            }
        }
        if (c.signal == 2 && frame == 20)
        {
            l[100] = std::numeric_limits<float>::infinity();
            r[300] = std::numeric_limits<float>::quiet_NaN();
        }
        processor.analysisRing.push (l.data(), r.data(), 800);
        view.update();
        // The smoothing as the parameter holds it (its range's steps), as the view reads it.
        const float smoothing = processor.apvts.getRawParameterValue (ParamIds::specSmooth)->load();
        model.frame (processor.analysisRing, c.mode, smoothing, c.history, view.getReference().valid);

        // Every bin a setting can show (the readings' neighbourhoods included) is the plain arithmetic's.
        const int shown = SpectrumLevels::binsRead (view.getNumBins(), c.rate / view.getFftSize(), topHz);
        ASSERT_GE ((double) shown * c.rate / view.getFftSize(), std::min (c.rate / 2, (double) topHz + 16 * c.rate / view.getFftSize()));
        for (int j = 0; j < shown; ++j)
        {
            const auto b = (size_t) j;
            ASSERT_EQ (bits (view.getSmoothedDb()[b]), bits (model.smoothed[b]))
                << "frame " << frame << " bin " << j << ": " << view.getSmoothedDb()[b] << " vs " << model.smoothed[b];
            if (c.history)
            {
                ASSERT_EQ (bits (view.getHistoryDb()[b]), bits (model.history[b]))
                    << "frame " << frame << " bin " << j;
            }
            if (c.reference != 0)
            {
                ASSERT_EQ (bits (view.getAveragePower()[b]), bits (model.average[b])) << "frame " << frame << " bin " << j;
            }
        }
        ++framesCompared;
    }
    EXPECT_EQ (framesCompared, 40);
}

INSTANTIATE_TEST_SUITE_P (
    SettingsAndSignals, SpectrumUpdateExactTest,
    ::testing::Values (UpdateCase { "MusicStereo16k", 5, 0, 0.3f, false, 0, 0, 48000.0 },
                       UpdateCase { "MusicHistorySide8k", 4, 2, 0.0f, true, 0, 0, 48000.0 },
                       UpdateCase { "MusicReferenceLeft32k", 6, 3, 0.95f, true, 1, 0, 44100.0 },
                       UpdateCase { "SineGapsRight2k96k", 2, 4, 0.5f, true, 2, 1, 96000.0 },
                       UpdateCase { "Sine512", 0, 1, 0.3f, false, 0, 1, 48000.0 },
                       UpdateCase { "NonFiniteBurst4k", 3, 0, 0.3f, true, 3, 2, 48000.0 }),
    [] (const auto& info) { return std::string (info.param.name); });

// --- columns never read a bin above the shown range ------------------------------------------------

struct ColumnsCase
{
    const char* name;
    float fMin, fMax, tilt;
    int bands, width;
    double rate;
    int fftSize;
};

class SpectrumColumnsReadTest : public ::testing::TestWithParam<ColumnsCase>
{
};

// Bins past binsRead hold whatever the analysis left there last: no column, bar, history or reference
// reading may change with them.
TEST_P (SpectrumColumnsReadTest, ColumnsIgnoreTheBinsAboveTheReadRange)
{
    const auto& c = GetParam();
    const int numBins = c.fftSize / 2;
    std::mt19937 rng (5);
    std::normal_distribution<float> gauss (-60.0f, 12.0f);
    std::vector<float> levels ((size_t) numBins), history ((size_t) numBins), average ((size_t) numBins);
    for (int j = 0; j < numBins; ++j)
    {
        levels[(size_t) j] = std::max (gauss (rng), -120.0f);
        if (j % 97 == 5)
            levels[(size_t) j] = -6.0f; // tones
        history[(size_t) j] = j % 3 == 0 ? levels[(size_t) j] + 4.0f : levels[(size_t) j];
        average[(size_t) j] = std::pow (10.0f, levels[(size_t) j] / 10.0f);
    }
    // Tones just below the read range's top: its neighbourhood test reads the bins a little above them.
    const int read = SpectrumLevels::binsRead (numBins, c.rate / c.fftSize, c.fMax);
    for (int j = std::max (1, read - 44); j < read; j += 20)
    {
        levels[(size_t) j] = history[(size_t) j] = -20.0f;
        average[(size_t) j] = 0.01f;
    }
    ReferenceCurve reference;
    reference.setFactory (1);

    const auto columnsOf = [&] (const std::vector<float>& l, const std::vector<float>& h, const std::vector<float>& a)
    {
        PreparedSpectrum p;
        p.smoothedDb = &l;
        p.historyDb = &h;
        p.averagePower = &a;
        p.reference = &reference;
        p.fftSize = c.fftSize;
        p.sampleRate = c.rate;
        p.fMin = c.fMin;
        p.fMax = c.fMax;
        return p.columns (c.width, 300, c.tilt, c.bands);
    };
    const auto before = columnsOf (levels, history, average);

    auto l2 = levels, h2 = history, a2 = average;
    for (int j = read; j < numBins; ++j)
    {
        l2[(size_t) j] = j % 2 == 0 ? 0.0f : -3.0f;
        h2[(size_t) j] = 6.0f;
        a2[(size_t) j] = 1.0f;
    }
    const auto after = columnsOf (l2, h2, a2);

    EXPECT_EQ (before.curve, after.curve);
    EXPECT_EQ (before.barLevels, after.barLevels);
    EXPECT_EQ (before.history, after.history);
    EXPECT_EQ (before.bandLevels, after.bandLevels);
    EXPECT_EQ (bits (before.referenceOffset), bits (after.referenceOffset));
    EXPECT_EQ (before.firstBinColumn, after.firstBinColumn);
    // The case reads something: bins above the range exist, and the plot shows levels.
    EXPECT_LT (read, numBins);
    EXPECT_TRUE (std::any_of (before.curve.begin(), before.curve.end(), [] (float v) { return v > -100.0f; })
                 || std::any_of (before.barLevels.begin(), before.barLevels.end(), [] (float v) { return v > -100.0f; }));
}

INSTANTIATE_TEST_SUITE_P (
    PlotsAndRates, SpectrumColumnsReadTest,
    ::testing::Values (ColumnsCase { "Full48k", 20.0f, 20000.0f, 2.0f, 0, 1200, 48000.0, 16384 },
                       ColumnsCase { "FullNarrow44k", 20.0f, 20000.0f, -3.0f, 0, 200, 44100.0, 32768 },
                       ColumnsCase { "Treble96k", 1500.0f, 20000.0f, 4.5f, 0, 600, 96000.0, 8192 },
                       ColumnsCase { "Bars48k", 20.0f, 20000.0f, 2.0f, 64, 900, 48000.0, 16384 },
                       ColumnsCase { "ManyBars96k", 20.0f, 20000.0f, 0.0f, 1024, 1800, 96000.0, 2048 },
                       ColumnsCase { "Bass48k", 20.0f, 250.0f, 2.0f, 0, 700, 48000.0, 4096 },
                       ColumnsCase { "MidsGliding", 140.0f, 3100.0f, 1.0f, 0, 565, 48000.0, 16384 }),
    [] (const auto& info) { return std::string (info.param.name); });

// --- tone classification, four bins at a time, against one at a time -------------------------------

// Per bin: a local maximum standing above its neighbourhood's mean by the threshold (the neighbourhood
// whole away from the ends: the sums as the classifier forms them), then the lobes around each tone.
std::vector<std::uint8_t> plainKinds (const std::vector<float>& power, int first, int last)
{
    using namespace SpectrumLevels;
    const int n = (int) power.size();
    std::vector<std::uint8_t> kinds ((size_t) n, broadband);
    first = std::max (first, 1);
    last = std::min (last, n - 2);
    std::vector<double> prefix ((size_t) n + 1, 0.0);
    for (int j = 0; j < std::min (n, last + neighbourhoodBins + 1); ++j)
        prefix[(size_t) j + 1] = prefix[(size_t) j] + (double) power[(size_t) j];
    const double threshold = toneThreshold (last - first + 1);
    const int floorBins = 2 * (neighbourhoodBins - lobeBins);
    for (int j = first; j <= last; ++j)
    {
        const float p = power[(size_t) j];
        const bool peak = p >= power[(size_t) j - 1] && p > power[(size_t) j + 1];
        bool tone = false;
        if (j > neighbourhoodBins && j <= n - 1 - neighbourhoodBins)
        {
            const double sum = (prefix[(size_t) (j - lobeBins)] - prefix[(size_t) (j - neighbourhoodBins)])
                               + (prefix[(size_t) (j + neighbourhoodBins + 1)] - prefix[(size_t) (j + lobeBins + 1)]);
            tone = peak && (double) p > threshold / floorBins * sum;
        }
        else
        {
            double sum = 0.0;
            int count = 0;
            const auto add = [&] (int a, int b)
            {
                a = std::max (a, 1);
                b = std::min (b, n - 1);
                if (a > b)
                    return;
                sum += prefix[(size_t) b + 1] - prefix[(size_t) a];
                count += b - a + 1;
            };
            add (j - neighbourhoodBins, j - lobeBins - 1);
            add (j + lobeBins + 1, j + neighbourhoodBins);
            tone = peak && count > 0 && (double) p * count > threshold * sum;
        }
        if (tone)
            kinds[(size_t) j] = tonePeak;
    }
    for (int j = first; j <= last; ++j)
        if (kinds[(size_t) j] == tonePeak)
            for (int k = std::max (1, j - lobeBins); k <= std::min (n - 1, j + lobeBins); ++k)
                if (kinds[(size_t) k] == broadband)
                    kinds[(size_t) k] = toneLobe;
    return kinds;
}

struct KindsCase
{
    const char* name;
    int bins, first, last;
    int content; // 0 noise with tones, 1 plateaus and ties, 2 zeros, NaN and infinity among noise
};

class ToneKindsTest : public ::testing::TestWithParam<KindsCase>
{
};

TEST_P (ToneKindsTest, KindsEqualTheOneBinAtATimeTest)
{
    const auto& c = GetParam();
    std::mt19937 rng (17);
    std::exponential_distribution<float> noise (1.0f);
    // Tones about as high above the noise's mean as the threshold: the sums decide them either way.
    const float threshold = SpectrumLevels::toneThreshold (std::min (c.last, c.bins - 2) - std::max (c.first, 1) + 1);
    std::uniform_real_distribution<float> nearThreshold (0.8f * threshold, 1.25f * threshold);
    std::vector<float> power ((size_t) c.bins);
    for (int j = 0; j < c.bins; ++j)
    {
        float p = noise (rng);
        if (j % 41 == 7)
            p = nearThreshold (rng);
        if (c.content == 1)
            p = (float) ((j / 3) % 5) + (j % 53 == 11 ? 300.0f : 0.0f); // equal neighbours and flat tops
        if (c.content == 2 && j % 37 == 3)
            p = j % 3 == 0 ? 0.0f : (j % 3 == 1 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity());
        power[(size_t) j] = p;
    }
    std::vector<std::uint8_t> kinds;
    std::vector<double> prefix;
    SpectrumLevels::classifyBins (power.data(), c.bins, c.first, c.last, kinds, prefix);
    const auto expected = plainKinds (power, c.first, c.last);
    ASSERT_EQ (kinds.size(), expected.size());
    int tones = 0;
    for (int j = 0; j < c.bins; ++j)
    {
        ASSERT_EQ ((int) kinds[(size_t) j], (int) expected[(size_t) j]) << "bin " << j;
        tones += kinds[(size_t) j] == SpectrumLevels::tonePeak ? 1 : 0;
    }
    EXPECT_GT (tones, 0); // the case tells tones from noise somewhere
}

INSTANTIATE_TEST_SUITE_P (Spans, ToneKindsTest,
                          ::testing::Values (KindsCase { "Noise8192", 8192, 0, 8191, 0 },
                                             KindsCase { "OddSpan", 4096, 37, 3001, 0 },
                                             KindsCase { "ShortSpan", 300, 5, 30, 0 },
                                             KindsCase { "PlateausAndTies", 2048, 1, 2046, 1 },
                                             KindsCase { "ZerosNanInfinity", 2048, 3, 2040, 2 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// --- the mono block read straight from the ring ----------------------------------------------------

struct RingCase
{
    const char* name;
    int capacity;         // 0: never prepared
    std::uint32_t startAt; // the ring's counter before the first write
    int written, n;
};

class RingMonoTest : public ::testing::TestWithParam<RingCase>
{
};

TEST_P (RingMonoTest, EqualsBothChannelsReadThenMixedAndWindowed)
{
    const auto& c = GetParam();
    AnalysisRing ring;
    if (c.capacity > 0)
        ring.prepare (c.capacity);
    ring.setWritePosForTesting (c.startAt);
    std::mt19937 rng (3);
    std::normal_distribution<float> gauss (0.0f, 0.3f);
    std::vector<float> l (97), r (97);
    for (int done = 0; done < c.written; done += 97)
    {
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = gauss (rng), r[i] = gauss (rng);
        ring.push (l.data(), r.data(), 97);
    }
    std::vector<float> left ((size_t) c.n), right ((size_t) c.n), expected ((size_t) c.n), mono ((size_t) c.n, -1.0f);
    std::vector<float> window ((size_t) c.n);
    for (int i = 0; i < c.n; ++i)
        window[(size_t) i] = 0.25f + (float) i / (float) c.n; // no zeros: a product shows its sample
    ring.readLatest (left.data(), right.data(), c.n, 0);
    for (int mode = 0; mode <= 4; ++mode)
    {
        bool anyNonZero = false;
        for (int i = 0; i < c.n; ++i)
        {
            const float x = monoMix (mode, left[(size_t) i], right[(size_t) i]);
            anyNonZero = anyNonZero || x != 0.0f;
            expected[(size_t) i] = x * window[(size_t) i];
        }
        EXPECT_EQ (readLatestMonoWindowed (ring, mode, window.data(), mono.data(), c.n), anyNonZero) << "mode " << mode;
        for (int i = 0; i < c.n; ++i)
            ASSERT_EQ (bits (mono[(size_t) i]), bits (expected[(size_t) i])) << "mode " << mode << " sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Reads, RingMonoTest,
                          ::testing::Values (RingCase { "Unwrapped", 4096, 0, 1000, 700 },
                                             RingCase { "AcrossTheRingsEnd", 1024, 0, 5000, 1000 },
                                             RingCase { "WholeRing", 1024, 0, 3000, 1024 },
                                             RingCase { "LongerThanTheRing", 256, 0, 3000, 700 },
                                             RingCase { "CounterWrapsPastZero", 1024, 0xFFFFFF00u, 2000, 900 },
                                             RingCase { "NeverPrepared", 0, 0, 0, 300 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// --- a lower sample rate brings bins into the plot ---------------------------------------------------

// Loud noise at 48 kHz, then silence at 96 kHz (where the bins from about 10 kHz up lie above 20 kHz and
// are left alone), then 48 kHz again: the bins that come back into the plot read the floor after one silent
// frame, as they would had they been analysed all along (they fell to the floor during the silence), not
// the noise's level from before.
TEST (SpectrumRateChangeTest, BinsBackInThePlotStartFromTheFloor)
{
    OrvantAudioProcessor processor;
    processor.prepareToPlay (48000.0, 800);
    setPlain (processor, ParamIds::specHistory, 1.0f);
    SpectrumComponent view (processor);
    view.setSize (565, 154);
    std::mt19937 rng (2);
    std::normal_distribution<float> gauss (0.0f, 0.3f);
    std::vector<float> l (800), r (800), zeros (800, 0.0f);
    for (int frame = 0; frame < 30; ++frame)
    {
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = gauss (rng), r[i] = gauss (rng);
        processor.analysisRing.push (l.data(), r.data(), 800);
        view.update();
    }
    const int at48 = SpectrumLevels::binsRead (view.getNumBins(), 48000.0 / view.getFftSize(), topHz);
    const int at96 = SpectrumLevels::binsRead (view.getNumBins(), 96000.0 / view.getFftSize(), topHz);
    ASSERT_GT (view.getSmoothedDb()[(size_t) (at96 + at48) / 2], -80.0f); // the noise is in the bins

    processor.prepareToPlay (96000.0, 800);
    for (int frame = 0; frame < 60; ++frame)
    {
        processor.analysisRing.push (zeros.data(), zeros.data(), 800);
        view.update();
    }
    processor.prepareToPlay (48000.0, 800);
    processor.analysisRing.push (zeros.data(), zeros.data(), 800);
    view.update();
    for (int j = at96; j < at48; ++j)
    {
        ASSERT_EQ (view.getSmoothedDb()[(size_t) j], spectrumFloorDb) << "bin " << j;
        ASSERT_EQ (view.getHistoryDb()[(size_t) j], spectrumFloorDb) << "bin " << j;
    }
}
} // namespace

namespace
{
// --- the columns' broadband sums: four columns side by side give each column's own chain ----------

struct RunsCase
{
    const char* name;
    float width, fMin, fMax;
    int fftSize;
};

class ColumnRunsTest : public ::testing::TestWithParam<RunsCase>
{
};

TEST_P (ColumnRunsTest, ColumnsSummedSideBySideEqualOneColumnAtATime)
{
    const auto& c = GetParam();
    const int numBins = c.fftSize / 2;
    std::mt19937 rng (8);
    std::exponential_distribution<float> noise (1.0e4f);
    std::vector<float> power ((size_t) numBins);
    for (int j = 0; j < numBins; ++j)
        power[(size_t) j] = j % 211 == 40 ? 0.3f : (j % 53 == 0 ? 0.0f : noise (rng)); // tones, empty bins
    const SpectrumPlotMapping plot { 34.0f, 26.0f, c.width, 111.0f, c.fMin, c.fMax, -90.0f };
    const double binHz = 48000.0 / c.fftSize;

    std::vector<float> sideBySide ((size_t) c.width), oneAtATime ((size_t) c.width);
    SpectrumLevels::ColumnScratch a, b;
    SpectrumLevels::columnLevels (power, binHz, 1.5f, plot, sideBySide, a);
    ASSERT_TRUE (a.mapping.runsApart);
    ASSERT_GE (a.mapping.runs.size(), 8u);
    SpectrumLevels::columnLevels (power, binHz, 1.5f, plot, oneAtATime, b); // builds b's mapping
    b.mapping.runsApart = false;                                              // then every run alone
    SpectrumLevels::columnLevels (power, binHz, 1.5f, plot, oneAtATime, b);
    int valid = 0;
    for (size_t i = 0; i < sideBySide.size(); ++i)
    {
        ASSERT_EQ (bits (sideBySide[i]), bits (oneAtATime[i])) << "column " << i;
        valid += sideBySide[i] >= columnValidLimit ? 1 : 0;
    }
    EXPECT_EQ (valid, (int) a.mapping.filled.size()) << "every column that holds a bin reads a level";
}

INSTANTIATE_TEST_SUITE_P (Plots, ColumnRunsTest,
                          ::testing::Values (RunsCase { "Strip16k", 531.0f, 20.0f, 20000.0f, 16384 },
                                             RunsCase { "Wide32k", 2876.0f, 20.0f, 20000.0f, 32768 },
                                             RunsCase { "Bass8k", 876.0f, 20.0f, 250.0f, 8192 },
                                             RunsCase { "High512", 300.0f, 1500.0f, 20000.0f, 512 }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace

namespace
{
// --- the spectrogram's transforms read from the ring as from the mixed block ------------------------

struct SpectrogramRingCase
{
    const char* name;
    int mode;              // "channelMode"
    std::uint32_t startAt; // the ring's counter before the first write
};

class SpectrogramRingTest : public ::testing::TestWithParam<SpectrogramRingCase>
{
};

TEST_P (SpectrogramRingTest, RingReadEqualsTheMixedBlockBitForBit)
{
    const auto& c = GetParam();
    AnalysisRing ring;
    ring.prepare (65536);
    ring.setWritePosForTesting (c.startAt);
    std::mt19937 rng (4);
    std::normal_distribution<float> gauss (0.0f, 0.2f);
    std::vector<float> l (1000), r (1000);
    for (int block = 0; block < 40; ++block)
    {
        for (size_t i = 0; i < l.size(); ++i)
        {
            const auto t = (double) (block * 1000 + (int) i) / 48000.0;
            l[i] = gauss (rng) + 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * t);
            r[i] = gauss (rng) - 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 3000.0 * t);
        }
        ring.push (l.data(), r.data(), 1000);
    }
    std::vector<float> left (SpectrogramAnalyser::blockSize), right (SpectrogramAnalyser::blockSize), mono (SpectrogramAnalyser::blockSize);
    ring.readLatest (left.data(), right.data(), SpectrogramAnalyser::blockSize, 0);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = monoMix (c.mode, left[i], right[i]);

    SpectrogramAnalyser fromBlock, fromRing;
    fromBlock.prepare (48000.0);
    fromRing.prepare (48000.0);
    fromBlock.analyse (mono.data(), 48000.0);
    fromRing.analyse (ring, c.mode, 48000.0);
    for (int res = 0; res < SpectrogramAnalyser::numResolutions; ++res)
    {
        const auto& a = fromBlock.resolutions[res];
        const auto& b = fromRing.resolutions[res];
        for (size_t k = 0; k < a.power.size(); ++k)
            ASSERT_EQ (bits (a.power[k]), bits (b.power[k])) << "resolution " << res << " bin " << k;
        for (size_t k = 0; k < a.magnitudesDb.size(); ++k)
            ASSERT_EQ (bits (a.magnitudesDb[k]), bits (b.magnitudesDb[k])) << "resolution " << res << " bin " << k;
        EXPECT_EQ (a.kinds, b.kinds) << "resolution " << res;
    }
    EXPECT_GT (std::max (fromRing.blendedLevel (440.0f), fromRing.blendedLevel (3000.0f)), -40.0f); // a tone to read
}

INSTANTIATE_TEST_SUITE_P (Modes, SpectrogramRingTest,
                          ::testing::Values (SpectrogramRingCase { "Mid", 0, 0 }, SpectrogramRingCase { "Side", 2, 0 },
                                             SpectrogramRingCase { "Left", 3, 0 }, SpectrogramRingCase { "Right", 4, 0 },
                                             SpectrogramRingCase { "MidAcrossTheCounterWrap", 1, 0xffff0000u }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
