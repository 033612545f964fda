// The spectrum's per-frame analysis against the plain per-bin arithmetic it stands for: its loops over the
// bins are written for speed (read straight from the ring, branch-free, vectorised, a magnitude without a
// library call, only the bins a plot can read, no transform of silence), and must give the same bits.
#include "SpectrumTestSupport.h"

#include <limits>

#include "support/FloatBits.h"
#include "views/spectrum/RealTransform.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumLevels.h"

namespace
{
// The highest frequency any setting shows (the focus ranges and reference points end there).
constexpr float topHz = 20000.0f;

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

// The analysis by its definition, one bin at a time over every bin: both channels read and mixed, the
// window, the transform, each bin's magnitude as the library's hypot gives it, dB, ballistics, history and
// the reference's power average.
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
        for (int i = 0; i < n; ++i)
            in[i] = monoMix (mode, left[(size_t) i], right[(size_t) i]);
        window.multiplyWithWindowingTable (in, (size_t) n);
        transform.perform();
        const float* bins = transform.output();
        const float scale = 2.0f / (float) n;
        averaged = averaging ? std::min (averaged + 1, 128) : 0;
        const float weight = 1.0f / (float) std::max (averaged, 1);
        for (int j = 0; j < n / 2; ++j)
        {
            const float m = std::hypot (bins[2 * j], bins[2 * j + 1]) * scale;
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
} // namespace
