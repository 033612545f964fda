/*
 * Benchmarks LoudnessMeter on a fixed ten-minute stereo programme. When libebur128 is available,
 * it also times that library on the same data and checks that both give matching readings.
 * programme() builds the signal once, in planar form for LoudnessMeter and interleaved form for
 * libebur128, and both meters are fed in the same 512-frame blocks. The agreement check runs one
 * iteration and fails with the differences when any reading exceeds its allowance.
 */
#include <benchmark/benchmark.h>

#include "engine/dsp/LoudnessMeter.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if ORVANTA_HAVE_EBUR128
 #include <ebur128.h>
#endif

// LoudnessMeter::process against libebur128 (M|S|I|LRA|TRUE_PEAK) on the same 10 minutes of 48 kHz
// stereo noise in 512-sample blocks. The noise is gently low-passed (no energy at Nyquist, where two
// true-peak interpolators legitimately disagree) and its level swings slowly so the range is not trivial.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    // 28,800,000 frames make exactly 56,250 blocks of 512. The min() on each block length
    // therefore never shortens a block here; it keeps the last block in range if either number
    // changes.
    constexpr int64_t numFrames = 10 * 60 * 48000;

    struct Programme
    {
        // Planar channels for LoudnessMeter, interleaved frames for libebur128. At 4 bytes a
        // float, the three vectors take about 461 MB.
        std::vector<float> left, right, interleaved;
    };

    const Programme& programme()
    {
        // A function-local static, generated on first use before any timed loop and shared by
        // every benchmark.
        static const Programme p = []
        {
            Programme q;
            q.left.resize ((size_t) numFrames);
            q.right.resize ((size_t) numFrames);
            q.interleaved.resize ((size_t) numFrames * 2);
            uint32_t seed = 12345u;
            auto white = [&seed]
            {
                // A linear congruential step, taken modulo 2^32 by unsigned wrap-around. The top
                // 24 bits divided by 2^23 give 0 to just under 2, so white() returns values in
                // [-1, 1); seed >> 8 = 0 gives -1.
                seed = seed * 1664525u + 1013904223u;
                return (float) (seed >> 8) / 8388608.0f - 1.0f;
            };
            float l1 = 0, l2 = 0, r1 = 0, r2 = 0;

            for (int64_t i = 0; i < numFrames; ++i)
            {
                const double t = (double) i / sampleRate;
                // The level in dB follows -18 + 9 sin(2πt/37): from -27 to -9 dB with a 37 s
                // period, about 16 cycles over 600 s. At t = 0 it is -18 dB, a gain of about
                // 0.126.
                const auto gain = (float) std::pow (10.0, (-18.0 + 9.0 * std::sin (2.0 * 3.14159265358979 * t / 37.0)) / 20.0);
                const float wl = white(), wr = white();
                // A [1 2 1] / 4 filter over the last three white samples: gain 1 at DC and 0 at
                // Nyquist, since an alternating +1, -1, +1 input gives 0.25 * (1 - 2 + 1) = 0.
                q.left[(size_t) i] = gain * 0.25f * (wl + 2.0f * l1 + l2);
                q.right[(size_t) i] = gain * 0.25f * (wr + 2.0f * r1 + r2);
                l2 = l1; l1 = wl;
                r2 = r1; r1 = wr;
                q.interleaved[(size_t) (2 * i)] = q.left[(size_t) i];
                q.interleaved[(size_t) (2 * i + 1)] = q.right[(size_t) i];
            }

            return q;
        }();
        return p;
    }

    void setFrameCounters (benchmark::State& state)
    {
        // The counter holds all frames processed; kIsRate divides it by the elapsed time, and
        // kInvert turns that rate into time per frame.
        state.SetItemsProcessed (state.iterations() * numFrames);
        state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * (double) numFrames,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    std::unique_ptr<LoudnessMeter> runOurs (const Programme& p)
    {
        // A fresh meter on each call, so every timed run includes prepare(); the caller keeps the
        // meter to read its results.
        auto meter = std::make_unique<LoudnessMeter>();
        meter->prepare (sampleRate);

        for (int64_t pos = 0; pos < numFrames; pos += blockSize)
            meter->process (p.left.data() + pos, p.right.data() + pos, (int) std::min<int64_t> (blockSize, numFrames - pos));

        return meter;
    }
}

static void BM_LoudnessMeter (benchmark::State& state)
{
    const auto& p = programme();

    for (auto _ : state)
    {
        auto meter = runOurs (p);
        benchmark::DoNotOptimize (meter->integratedLufs.load());
    }

    setFrameCounters (state);
}
BENCHMARK (BM_LoudnessMeter)->Unit (benchmark::kMillisecond)->MinTime (2.0);

#if ORVANTA_HAVE_EBUR128
namespace
{
    constexpr int ebuModes = EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK;

    struct EbuDeleter
    {
        // ebur128_destroy takes the address of the pointer, so the deleter passes the address of
        // its own copy.
        void operator() (ebur128_state* s) const { ebur128_destroy (&s); }
    };
    using EbuState = std::unique_ptr<ebur128_state, EbuDeleter>;
}

static void BM_Libebur128 (benchmark::State& state)
{
    const auto& p = programme();

    for (auto _ : state)
    {
        EbuState st (ebur128_init (2, (unsigned long) sampleRate, ebuModes));

        // The data pointer advances two floats per frame, while the count passed is in frames.
        for (int64_t pos = 0; pos < numFrames; pos += blockSize)
            ebur128_add_frames_float (st.get(), p.interleaved.data() + 2 * pos, (size_t) std::min<int64_t> (blockSize, numFrames - pos));

        double integrated = 0;
        ebur128_loudness_global (st.get(), &integrated);
        benchmark::DoNotOptimize (integrated);
    }

    setFrameCounters (state);
}
BENCHMARK (BM_Libebur128)->Unit (benchmark::kMillisecond)->MinTime (2.0);

// Not a timing: both meters on the same programme, results and their differences as counters.
// Integrated loudness and range come from 0.1 LU histograms here (range bins truncate, and the two
// take percentiles differently), hence the 0.05 / 0.15 LU allowances; the true-peak interpolators differ
// in length and window (0.1 dB); the maxima are compared with libebur128's readings at block ends,
// which can only be lower.
static void BM_ResultsAgree (benchmark::State& state)
{
    const auto& p = programme();
    std::unique_ptr<LoudnessMeter> ours;
    double integrated = 0, range = 0, peakLeft = 0, peakRight = 0, momentary = 0, shortTerm = 0;
    // Starting at -HUGE_VAL lets the first block's reading become the running maximum.
    double maxMomentary = -HUGE_VAL, maxShortTerm = -HUGE_VAL;

    for (auto _ : state)
    {
        ours = runOurs (p);
        EbuState st (ebur128_init (2, (unsigned long) sampleRate, ebuModes));

        for (int64_t pos = 0; pos < numFrames; pos += blockSize)
        {
            ebur128_add_frames_float (st.get(), p.interleaved.data() + 2 * pos, (size_t) std::min<int64_t> (blockSize, numFrames - pos));
            // Read after every block to track the maxima. After the loop, these hold the readings
            // at the final block, which are compared with our meter's current values.
            ebur128_loudness_momentary (st.get(), &momentary);
            ebur128_loudness_shortterm (st.get(), &shortTerm);
            maxMomentary = std::max (maxMomentary, momentary);
            maxShortTerm = std::max (maxShortTerm, shortTerm);
        }

        ebur128_loudness_global (st.get(), &integrated);
        ebur128_loudness_range (st.get(), &range);
        ebur128_true_peak (st.get(), 0, &peakLeft);
        ebur128_true_peak (st.get(), 1, &peakRight);
    }

    // libebur128 gives a linear peak per channel; the louder one, in dB, is compared with our
    // single true peak.
    const double peakDb = 20.0 * std::log10 (std::max (peakLeft, peakRight));
    const double ourPeakDb = 20.0 * std::log10 ((double) ours->truePeak.load());
    state.counters["I"] = ours->integratedLufs.load();
    state.counters["dI"] = ours->integratedLufs.load() - integrated;
    state.counters["LRA"] = ours->loudnessRange.load();
    state.counters["dLRA"] = ours->loudnessRange.load() - range;
    state.counters["TPdB"] = ourPeakDb;
    state.counters["dTPdB"] = ourPeakDb - peakDb;
    state.counters["dM"] = ours->momentaryLufs.load() - momentary;
    state.counters["dS"] = ours->shortTermLufs.load() - shortTerm;
    state.counters["dMmax"] = ours->maxMomentaryLufs.load() - maxMomentary;
    state.counters["dSmax"] = ours->maxShortTermLufs.load() - maxShortTerm;

    // The maxima bounds are one-sided: ours may exceed libebur128's by up to 0.1 LU but fall below
    // it by at most 1e-3. For example, a dMmax of 0.08 passes and one of -0.002 fails.
    const bool agree = std::abs (ours->integratedLufs.load() - integrated) <= 0.05
                       && std::abs (ours->loudnessRange.load() - range) <= 0.15
                       && std::abs (ourPeakDb - peakDb) <= 0.1
                       && std::abs (ours->momentaryLufs.load() - momentary) <= 1e-3
                       && std::abs (ours->shortTermLufs.load() - shortTerm) <= 1e-3
                       && ours->maxMomentaryLufs.load() - maxMomentary >= -1e-3
                       && ours->maxMomentaryLufs.load() - maxMomentary <= 0.1
                       && ours->maxShortTermLufs.load() - maxShortTerm >= -1e-3
                       && ours->maxShortTermLufs.load() - maxShortTerm <= 0.1;

    if (! agree)
    {
        // Static, so the text outlives this function's return; snprintf cuts it at 400 bytes if
        // the figures run long.
        static std::string message;
        char text[400];
        std::snprintf (text, sizeof (text),
                       "disagreement beyond the allowances: dI %.4f dLRA %.4f dTP %.4f dB dM %.5f dS %.5f dMmax %.4f dSmax %.4f",
                       state.counters["dI"].value, state.counters["dLRA"].value, state.counters["dTPdB"].value,
                       state.counters["dM"].value, state.counters["dS"].value, state.counters["dMmax"].value,
                       state.counters["dSmax"].value);
        message = text;
        state.SkipWithError (message.c_str());
    }
}
// A single iteration, because the comparison needs one full run of each meter rather than a
// timing.
BENCHMARK (BM_ResultsAgree)->Unit (benchmark::kMillisecond)->Iterations (1);
#endif
