/*
 * Renders preview PNGs of the spectrum painter and the spectrogram display for three theme
 * palettes, so their look can be checked by eye. A synthetic test signal is built once per theme,
 * turned into a dB spectrum by spectrumOf, and handed to SpectrumPainter through a SpectrumFrame
 * in three variants. The same kind of signal is then pushed block by block into an AnalysisRing,
 * and each block updates a SpectrogramDisplay before it is drawn onto a painted card. The test is
 * disabled, so it runs only when disabled tests are asked for. It resets CurrentTheme at the end
 * so the applied palette does not leak into later tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "views/CurrentTheme.h"
#include "views/SpectrogramDisplay.h"
#include "views/SpectrumPainter.h"

// Developer preview, not run by default: writes PNGs of the painters fed with pink noise plus tones to
// $ORVANTA_PNG_DIR (default /tmp). Run with --gtest_also_run_disabled_tests --gtest_filter='*Preview*'.
namespace
{
// Pink noise (Kellet's refined filter) plus a few steady tones and one sweep.
std::vector<float> pinkPlusTones (int n, double fs, float sweepStartHz)
{
    // A fixed seed makes every run write the same pictures.
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> white (-1.0f, 1.0f);
    // Filter states carried from sample to sample; b6 holds the previous sample's white term.
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    std::vector<float> out ((size_t) n);
    double sweepPhase = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float w = white (rng);
        b0 = 0.99886f * b0 + w * 0.0555179f;
        b1 = 0.99332f * b1 + w * 0.0750759f;
        b2 = 0.96900f * b2 + w * 0.1538520f;
        b3 = 0.86650f * b3 + w * 0.3104856f;
        b4 = 0.55000f * b4 - w * 0.5329522f;
        b5 = -0.7616f * b5 - w * 0.0168980f;
        const float pink = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f) * 0.05f;
        b6 = w * 0.115926f;
        const double t = i / fs;
        float s = pink;
        // Three steady tones two octaves apart, each at amplitude 0.25.
        for (float hz : { 110.0f, 440.0f, 1760.0f })
            s += 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * t);
        // The sweep frequency is sweepStartHz × 2^(2t), two octaves per second: at 200 Hz it
        // reaches 800 Hz at 1 s and about 1328 Hz at the end of 65536 samples. The phase is
        // accumulated rather than computed from t, so it stays continuous while the frequency
        // changes.
        sweepPhase += 2.0 * juce::MathConstants<double>::pi * sweepStartHz * std::pow (2.0, t * 2.0) / fs;
        s += 0.1f * (float) std::sin (sweepPhase);
        out[(size_t) i] = s;
    }
    return out;
}

juce::File previewDir()
{
    const auto env = juce::SystemStats::getEnvironmentVariable ("ORVANTA_PNG_DIR", "/tmp");
    return juce::File (env);
}

void writePng (const juce::Image& img, const juce::String& name)
{
    auto file = previewDir().getChildFile (name);
    // JUCE's FileOutputStream writes at the end of an existing file, so deleting first replaces an
    // earlier picture instead of appending to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (img, out);
}

// Magnitude spectrum of the newest N samples in dB, as the spectrum view computes it.
std::vector<float> spectrumOf (const std::vector<float>& signal, int order)
{
    // order 14 gives n = 16384, matching frame.fftSize below.
    const int n = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window ((size_t) n, juce::dsp::WindowingFunction<float>::hann, true);
    // The frequency-only transform needs an array of 2n floats; the upper half starts at zero.
    std::vector<float> work ((size_t) (2 * n), 0.0f);
    // Takes the newest n samples, so signal must hold at least n of them.
    std::copy (signal.end() - n, signal.end(), work.begin());
    window.multiplyWithWindowingTable (work.data(), (size_t) n);
    fft.performFrequencyOnlyForwardTransform (work.data());
    std::vector<float> db ((size_t) (n / 2));
    for (int k = 0; k < n / 2; ++k)
    {
        // The normalised Hann window keeps the coherent gain at 1, so 2/n scales a bin-centred
        // sine of amplitude A back to about A; 0.25 reads about -12 dB.
        const float a = 2.0f / (float) n * work[(size_t) k];
        // Floors at -120 dB, which also covers zero bins where log10 would give minus infinity.
        db[(size_t) k] = a > 0.0f ? std::max (20.0f * std::log10 (a), -120.0f) : -120.0f;
    }
    return db;
}
} // namespace

TEST (SpectrumPreview, DISABLED_WritePreviewPngs)
{
    constexpr double fs = 48000.0;
    for (int theme : { 0, 5, 1 })
    {
        CurrentTheme::apply (getThemePalette (theme));
        const auto signal = pinkPlusTones (65536, fs, 200.0f);
        const auto levels = spectrumOf (signal, 14);
        auto history = levels;
        // The history trace sits 3 dB above the live levels, so the two curves draw apart.
        for (auto& v : history)
            v += 3.0f;

        ReferenceCurve pink;
        pink.setFactory (ReferenceCurve::pink);

        // Variant 0 shows history, the pink reference and, in theme 1 only, its difference.
        // Variant 1 shows 64 bands. Variant 2 hides the piano and the colouring and zooms to
        // 150–2500 Hz.
        for (int variant = 0; variant < 3; ++variant)
        {
            SpectrumFrame frame;
            frame.smoothedDb = &levels;
            frame.historyDb = &history;
            frame.fftSize = 16384;
            frame.sampleRate = fs;
            frame.currentTilt = 2.0f;
            frame.displayBottom = -84.0f;
            frame.historyOn = variant == 0;
            frame.pianoShown = variant != 2;
            frame.bands = variant == 1 ? 64 : 0;
            frame.hoverX = variant == 1 ? 880.0f : 430.0f;
            frame.reference = variant == 0 ? &pink : nullptr;
            frame.showReferenceDiff = variant == 0 && theme == 1;
            frame.colouring = variant != 2;
            if (variant == 2)
            {
                frame.fMin = 150.0f;
                frame.fMax = 2500.0f;
            }

            SpectrumPainter painter;
            juce::Image img (juce::Image::ARGB, 910, 329, true);
            juce::Graphics g (img);
            g.fillAll (juce::Colours::black);
            painter.paintSpectrum (g, 910, 329, frame);
            writePng (img, "spectrum-t" + juce::String (theme) + "-v" + juce::String (variant) + ".png");
        }

        AnalysisRing ring;
        ring.prepare (65536);
        SpectrogramDisplay display;
        display.setSettings (0, theme == 1 ? 1 : 0, -100.0f, 0.0f);
        const juce::Rectangle<int> area { 8, 26, 910 - 16, 329 - 49 };
        const auto audio = pinkPlusTones (800 * 700 + 32768, fs, 60.0f);
        // The lead-in fills half the ring before the first update; both channels get the same
        // buffer.
        ring.push (audio.data(), audio.data(), 32768);
        // 700 updates of 800 samples each cover 560000 samples, about 11.7 s at 48 kHz.
        for (int f = 0; f < 700; ++f)
        {
            ring.push (audio.data() + 32768 + 800 * f, audio.data() + 32768 + 800 * f, 800);
            display.update (ring, 0, fs, false, area, 2.0f, 20.0f, 20000.0f);
        }
        SpectrumPainter card;
        juce::Image img (juce::Image::ARGB, 910, 329, true);
        juce::Graphics g (img);
        g.fillAll (juce::Colours::black);
        card.paintCard (g, 910, 329, "Spectrogram");
        display.drawImage (g, { 8, 26 });
        display.drawAxis (g, area.toFloat(), 20.0f, 20000.0f);
        writePng (img, "spectrogram-t" + juce::String (theme) + ".png");
    }
    // Restores the theme so later tests see the default palette.
    CurrentTheme::reset();
}
