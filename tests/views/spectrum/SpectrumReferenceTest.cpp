// Reference curves: factory curves, capture and clear, and curves measured from dropped audio files.
#include "SpectrumTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// Returns how many octaves point i lies from 1 kHz, on a 512-point log grid from 20 Hz to 20 kHz.
// For example, i = 0 gives log2(0.02) ≈ -5.64; i = 290 is about 1008 Hz (≈ +0.01); i = 400 is
// about 4.46 kHz (≈ +2.16).
float octavesFrom1k (int i)
{
    return std::log2 (std::pow (1000.0f, (float) i / 511.0f) * 20.0f / 1000.0f);
}

// --- factory curves ------------------------------------------------------------------------------

struct FactoryCase
{
    const char* name;
    int choice;
    // Expected curve values, in dB, at the first and last grid points.
    float at20Hz, at20kHz;
};

class SpectrumFactoryCurveTest : public SpectrumViewTest, public ::testing::WithParamInterface<FactoryCase>
{
};

TEST_P (SpectrumFactoryCurveTest, ChoosingTheCurveGivesItsShapeAndName)
{
    const auto& c = GetParam();
    setPlain (processor, ParamIds::specRefFactory, (float) c.choice);
    // One update lets the view pick up the changed choice before the reference is read from it.
    feed (silence(), 1);

    const auto& ref = view.getReference();
    ASSERT_TRUE (ref.valid);
    EXPECT_EQ (ref.name, juce::String (c.name));
    ASSERT_EQ (ref.points.size(), 512u);
    EXPECT_NEAR (ref.points.front(), c.at20Hz, 0.01f);
    EXPECT_NEAR (ref.points.back(), c.at20kHz, 0.01f);
    EXPECT_NEAR (ref.valueAt (20.0f), c.at20Hz, 0.01f);
    EXPECT_NEAR (ref.valueAt (5.0f), c.at20Hz, 0.01f) << "below 20 Hz reads the first point";
    EXPECT_NEAR (ref.valueAt (96000.0f), c.at20kHz, 0.01f) << "above 20 kHz reads the last point";
    EXPECT_FLOAT_EQ (ReferenceCurve::frequencyOfPoint (0), 20.0f);
    // The ends of the grid are 20 Hz exactly and 20 kHz to within 0.02 Hz.
    EXPECT_NEAR (ReferenceCurve::frequencyOfPoint (511), 20000.0f, 0.02f);
}

// Pink at 20 Hz is -3 × log2(0.02) ≈ +16.9 dB, and at 20 kHz about -13.0 dB. Master adds a 3.5 dB
// Gaussian bump, one octave wide about 1 kHz, to a -4 dB/octave slope. Its shelf ramps from 0 at 4
// kHz to +2 dB at 16 kHz, so 20 kHz, at 4.32 octaves, gets the full +2.
INSTANTIATE_TEST_SUITE_P (
    Factory, SpectrumFactoryCurveTest,
    // Pink -3 dB/octave, Natural -4.5 dB/octave about 1 kHz; Master adds a bump at 1 kHz and a +2 dB shelf
    // above 4 kHz.
    ::testing::Values (FactoryCase { "Pink", 1, -3.0f * std::log2 (0.02f), -3.0f * std::log2 (20.0f) },
                       FactoryCase { "Natural", 2, -4.5f * std::log2 (0.02f), -4.5f * std::log2 (20.0f) },
                       FactoryCase { "Master", 3, 3.5f * std::exp (-std::log2 (0.02f) * std::log2 (0.02f) / 2.0f) - 4.0f * std::log2 (0.02f),
                                     3.5f * std::exp (-std::log2 (20.0f) * std::log2 (20.0f) / 2.0f) - 4.0f * std::log2 (20.0f) + 2.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

// valueAt, read between grid points, must stay within 2e-3 dB of the exact line: -3 dB per octave,
// crossing zero at 1 kHz.
TEST (SpectrumFactoryCurve, PinkIsALineInLogFrequencyThroughZeroAt1k)
{
    ReferenceCurve ref;
    ref.setFactory (ReferenceCurve::pink);
    for (float f : { 31.5f, 100.0f, 440.0f, 1000.0f, 2500.0f, 12000.0f })
        EXPECT_NEAR (ref.valueAt (f), -3.0f * std::log2 (f / 1000.0f), 2.0e-3f) << f << " Hz";

    // Points 100, 290 and 400 sit near 77 Hz, on the bump near 1 kHz, and inside the shelf ramp,
    // so each term of the Master formula gets checked.
    ref.setFactory (ReferenceCurve::master);
    for (int i : { 100, 290, 400 })
    {
        const float t = octavesFrom1k (i);
        EXPECT_NEAR (ref.points[(size_t) i], 3.5f * std::exp (-t * t / 2) - 4 * t + 2 * std::clamp ((t - 2) / 2, 0.0f, 1.0f), 1.0e-4f);
    }
}

TEST_F (SpectrumViewTest, OffAfterAFactoryCurveInvalidatesButKeepsTheName)
{
    setPlain (processor, ParamIds::specRefFactory, 1.0f);
    feed (silence(), 1);
    setPlain (processor, ParamIds::specRefFactory, 0.0f);
    feed (silence(), 1);

    const auto& ref = view.getReference();
    // Off marks the curve invalid and fills every point with -1000, but keeps the last name.
    EXPECT_FALSE (ref.valid);
    EXPECT_EQ (ref.name, "Pink");
    for (float p : ref.points)
        ASSERT_EQ (p, -1000.0f);
    EXPECT_EQ (ref.valueAt (1000.0f), -1000.0f);
}

// --- capture and clear ---------------------------------------------------------------------------

TEST_F (SpectrumViewTest, CaptureCopiesTheUntiltedSpectrumAndTurnsTheFactoryChoiceOff)
{
    // Natural is chosen first so the test can show capture turning the choice off; the settled
    // sine gives the spectrum a shape to copy.
    setPlain (processor, ParamIds::specRefFactory, 2.0f);
    feed (sine (centredHz, 0.5f, 0.5f), settleFrames);
    ASSERT_EQ (view.getReference().name, "Natural");

    view.captureReference();
    const auto& ref = view.getReference();
    EXPECT_TRUE (ref.valid);
    EXPECT_EQ (ref.name, "Captured");
    // Capture sets the factory parameter back to 0, which is Off.
    EXPECT_EQ (plainValue (processor, ParamIds::specRefFactory), 0.0f);
    // Each point must equal binValueAt at that point's frequency, which is the spectrum without
    // tilt.
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ (ref.points[(size_t) i], view.binValueAt (ReferenceCurve::frequencyOfPoint (i))) << i;

    // The captured curve holds while the choice stays "Off", and then follows the next choice.
    const auto captured = ref.points;
    // Silence changes the live spectrum, yet while the choice stays Off the captured points and
    // name stay as they were.
    feed (silence(), 5);
    EXPECT_EQ (view.getReference().name, "Captured");
    EXPECT_EQ (view.getReference().points, captured);

    // Choosing a factory curve again replaces the capture.
    setPlain (processor, ParamIds::specRefFactory, 2.0f);
    feed (silence(), 1);
    EXPECT_EQ (view.getReference().name, "Natural");
    EXPECT_NEAR (view.getReference().points.front(), -4.5f * std::log2 (0.02f), 0.01f);
}

TEST_F (SpectrumViewTest, ClearInvalidatesAndTurnsTheFactoryChoiceOff)
{
    setPlain (processor, ParamIds::specRefFactory, 3.0f);
    feed (silence(), 1);
    // Clear empties the curve the way Off does, and also resets the parameter.
    view.clearReference();

    const auto& ref = view.getReference();
    EXPECT_FALSE (ref.valid);
    EXPECT_EQ (ref.name, "Master");
    EXPECT_EQ (plainValue (processor, ParamIds::specRefFactory), 0.0f);
    for (float p : ref.points)
        ASSERT_EQ (p, -1000.0f);

    // With the parameter now Off, later updates leave the curve invalid.
    feed (silence(), 2);
    EXPECT_FALSE (view.getReference().valid);
}

// --- dropped files -------------------------------------------------------------------------------

class SpectrumDropTest : public SpectrumViewTest
{
protected:
    // Removes the temporary folder and every file a test wrote into it.
    void TearDown() override { folder.deleteRecursively(); }

    // A file of the given frames: a sine at the given gain per channel for the first toneFrames, then
    // silence.
    juce::File writeFile (const juce::String& name, juce::AudioFormat& format, int frames, int toneFrames,
                          std::vector<float> gains, double fileRate = 48000.0, double hz = 937.5)
    {
        folder.createDirectory();
        auto file = folder.getChildFile (name);
        // Makes one channel per gain and zeroes all frames, then writes the tone into only the
        // first toneFrames.
        juce::AudioBuffer<float> buffer ((int) gains.size(), frames);
        buffer.clear();
        for (int ch = 0; ch < (int) gains.size(); ++ch)
            for (int i = 0; i < toneFrames; ++i)
                buffer.setSample (ch, i, gains[(size_t) ch] * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / fileRate));

        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream.get(), fileRate, (unsigned) gains.size(), 16, {}, 0));
        EXPECT_NE (writer, nullptr) << name;
        // The failure is already recorded above, and the file is still returned, so the test fails
        // without crashing.
        if (writer == nullptr)
            return file;
        // Ownership passes only once the writer exists; if creation fails, the stream's unique_ptr
        // still deletes it.
        stream.release(); // the writer owns it now
        // The writer is destroyed on return, which finishes the file before any test reads it.
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        return file;
    }

    float peakOfCurve() const
    {
        const auto& p = view.getReference().points;
        return *std::max_element (p.begin(), p.end());
    }

    // A random 64-bit hex suffix keeps the folders of separate runs apart.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("orvanta-spectrum-drop-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    juce::WavAudioFormat wav;
};

TEST_F (SpectrumDropTest, AFileOneFrameShortOfABlockIsIgnored)
{
    setPlain (processor, ParamIds::specRefFactory, 1.0f);
    feed (silence(), 1);
    // Both lengths fall short of one 8192-frame block, so nothing is read; Pink, its validity and
    // choice 1 all remain.
    for (int frames : { 4096, 8191 })
    {
        SCOPED_TRACE (frames);
        const auto file = writeFile ("short" + juce::String (frames) + ".wav", wav, frames, frames, { 1.0f });
        view.filesDropped ({ file.getFullPathName() }, 10, 10);
        EXPECT_EQ (view.getReference().name, "Pink");
        EXPECT_TRUE (view.getReference().valid);
        EXPECT_EQ (plainValue (processor, ParamIds::specRefFactory), 1.0f);
    }
}

TEST_F (SpectrumDropTest, AFileOfOneBlockGivesTheMeanSpectrumUnderItsName)
{
    setPlain (processor, ParamIds::specRefFactory, 1.0f);
    feed (silence(), 1);
    // Only the last extension is dropped from the name, as "Mix Bus.v2" shows.
    const auto file = writeFile ("Mix Bus.v2.wav", wav, 8192, 8192, { 1.0f });
    view.filesDropped ({ file.getFullPathName() }, 0, 0);

    const auto& ref = view.getReference();
    EXPECT_TRUE (ref.valid);
    EXPECT_EQ (ref.name, "Mix Bus.v2");
    EXPECT_EQ (plainValue (processor, ParamIds::specRefFactory), 0.0f);

    // A full-scale tone centred on bin 160: the Hann window puts magnitude 1 there and 0.5 on each
    // neighbour; every point between bins 159 and 161 reads the linear interpolation of those.
    const float magnitudes[] = { 0.5f, 1.0f, 0.5f };
    int checked = 0;
    for (int i = 0; i < 512; ++i)
    {
        // o is point i's position in bins, frequency × 8192 / 48000, which puts the 937.5 Hz tone
        // on bin 160. Points from 159 up to, but not including, 161 are interpolated from the
        // three magnitudes: for example, o = 159.5 gives 0.75, about -2.5 dB.
        const double o = ReferenceCurve::frequencyOfPoint (i) * 8192.0 / 48000.0;
        if (o < 159.0 || o >= 161.0)
            continue;
        const int b = (int) o;
        const double t = o - b;
        const double expected = (1.0 - t) * magnitudes[b - 159] + t * magnitudes[b - 158];
        EXPECT_NEAR (ref.points[(size_t) i], 20.0 * std::log10 (expected), 0.05) << "point " << i << ", bin " << o;
        ++checked;
    }
    // At least one point must fall in that range, so the loop cannot pass while checking nothing.
    EXPECT_GE (checked, 1);
    // No grid point lands exactly on bin 160 (it would need i ≈ 284.6), so the peak stays under
    // the tone's 0 dB.
    EXPECT_LT (peakOfCurve(), 0.0f);
    // 8 kHz is far from the tone, and the curve must read below -60 dB there.
    EXPECT_LT (ref.valueAt (8000.0f), -60.0f);

    // The next update keeps the file's curve (the factory choice is already "Off").
    feed (silence(), 1);
    EXPECT_EQ (view.getReference().name, "Mix Bus.v2");
}

TEST_F (SpectrumDropTest, BlocksAreAveragedAndOnlyWholeBlocksCount)
{
    // This one-block file is the baseline for the two files that follow.
    const auto one = writeFile ("one.wav", wav, 8192, 8192, { 1.0f });
    view.filesDropped ({ one.getFullPathName() }, 0, 0);
    const auto single = view.getReference().points;

    // Tone block plus a silent block: half the mean magnitude, -6.02 dB at every point with a level.
    const auto two = writeFile ("two.wav", wav, 2 * 8192, 8192, { 1.0f });
    view.filesDropped ({ two.getFullPathName() }, 0, 0);
    const auto halved = view.getReference().points;
    // The -6.02 dB drop is checked at the index of the single-block peak.
    const auto peak = std::max_element (single.begin(), single.end()) - single.begin();
    EXPECT_NEAR (halved[(size_t) peak], single[(size_t) peak] - 6.02f, 0.01f);

    // A partial second block of silence is not read.
    const auto partial = writeFile ("partial.wav", wav, 2 * 8192 - 1, 8192, { 1.0f });
    view.filesDropped ({ partial.getFullPathName() }, 0, 0);
    // 2 × 8192 - 1 frames hold only one whole block, so the curve matches the single-block file.
    EXPECT_NEAR (view.getReference().points[(size_t) peak], single[(size_t) peak], 1.0e-4f);
}

TEST_F (SpectrumDropTest, ChannelsAreAveraged)
{
    // Left at full scale and right silent average to half the mono file's magnitude, which is 6.02
    // dB lower at the peak.
    const auto file = writeFile ("stereo.wav", wav, 8192, 8192, { 1.0f, 0.0f });
    view.filesDropped ({ file.getFullPathName() }, 0, 0);
    const auto stereo = peakOfCurve();
    const auto mono = writeFile ("mono.wav", wav, 8192, 8192, { 1.0f });
    view.filesDropped ({ mono.getFullPathName() }, 0, 0);
    EXPECT_NEAR (stereo, peakOfCurve() - 6.02f, 0.01f);
}

// A text file comes first and a valid WAV second; only the first name is opened, so the Master
// curve and choice 3 remain.
TEST_F (SpectrumDropTest, OnlyTheFirstNameIsTried)
{
    folder.createDirectory();
    const auto notes = folder.getChildFile ("notes.txt");
    notes.replaceWithText ("not audio");
    const auto good = writeFile ("good.wav", wav, 8192, 8192, { 1.0f });
    setPlain (processor, ParamIds::specRefFactory, 3.0f);
    feed (silence(), 1);

    const juce::StringArray names { notes.getFullPathName(), good.getFullPathName() };
    // A list with an audio ending among its names still draws interest, even though the drop then
    // uses only the first name.
    EXPECT_TRUE (view.isInterestedInFileDrag (names));
    view.filesDropped (names, 0, 0);
    EXPECT_EQ (view.getReference().name, "Master");
    EXPECT_EQ (plainValue (processor, ParamIds::specRefFactory), 3.0f);

    // An empty drop also leaves the curve alone.
    view.filesDropped ({}, 0, 0);
    EXPECT_EQ (view.getReference().name, "Master");
}

// The same tone as WAV and through the system codecs: FLAC (lossless: the same curve) and Ogg Vorbis
// (lossy: close at the tone).
class SpectrumCodecDropTest : public SpectrumDropTest
{
protected:
    // 186 × 44100 / 8192 ≈ 1001.3 Hz, which falls exactly on bin 186.
    static constexpr double hz = 186.0 * 44100.0 / 8192.0; // bin 186 at 44.1 kHz

    // Drops a four-block WAV of the tone at half scale and 44.1 kHz, and returns its curve as the
    // baseline for the codec tests.
    std::vector<float> wavCurve()
    {
        const auto file = writeFile ("take.wav", wav, 4 * 8192, 4 * 8192, { 0.5f }, 44100.0, hz);
        view.filesDropped ({ file.getFullPathName() }, 0, 0);
        return view.getReference().points;
    }
};

TEST_F (SpectrumCodecDropTest, FlacGivesTheSameCurveAsWav)
{
    const auto expected = wavCurve();
    juce::FlacAudioFormat flac;
    const auto file = writeFile ("take.flac", flac, 4 * 8192, 4 * 8192, { 0.5f }, 44100.0, hz);
    view.filesDropped ({ file.getFullPathName() }, 0, 0);
    EXPECT_EQ (view.getReference().name, "take");
    // Lossless coding of the same 16-bit samples must agree at every point within 0.01 dB.
    for (size_t i = 0; i < 512; ++i)
        ASSERT_NEAR (view.getReference().points[i], expected[i], 0.01f) << i;
}

TEST_F (SpectrumCodecDropTest, OggVorbisGivesACloseCurveAtTheTone)
{
    const auto expected = wavCurve();
    // The lossy file is compared only at the tone's peak point, within 1 dB.
    const auto peak = (size_t) (std::max_element (expected.begin(), expected.end()) - expected.begin());
    juce::OggVorbisAudioFormat ogg;
    const auto file = writeFile ("take2.ogg", ogg, 4 * 8192, 4 * 8192, { 0.5f }, 44100.0, hz);
    view.filesDropped ({ file.getFullPathName() }, 0, 0);
    EXPECT_EQ (view.getReference().name, "take2");
    EXPECT_NEAR (view.getReference().points[peak], expected[peak], 1.0f);
}

struct DragCase
{
    const char* name;
    const char* file;
    // Whether isInterestedInFileDrag should accept this path.
    bool interested;
};

class SpectrumDragNameTest : public SpectrumViewTest, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P (SpectrumDragNameTest, AcceptsAudioEndingsIgnoringCase)
{
    // A non-audio name placed first must not change the answer.
    EXPECT_EQ (view.isInterestedInFileDrag ({ GetParam().file }), GetParam().interested);
    EXPECT_EQ (view.isInterestedInFileDrag ({ "/tmp/readme.md", GetParam().file }), GetParam().interested);
}

// Endings match in any case. Only the final ending counts, so .wav.bak is refused, and bwav has no
// dot.
INSTANTIATE_TEST_SUITE_P (Names, SpectrumDragNameTest,
                          ::testing::Values (DragCase { "Wav", "/a/b.wav", true }, DragCase { "WavUpper", "/a/B.WAV", true },
                                             DragCase { "Aif", "/a/b.aif", true }, DragCase { "Aiff", "/a/b.AiFf", true },
                                             DragCase { "Aifc", "/a/b.aifc", true },
                                             DragCase { "Flac", "/a/b.flac", true }, DragCase { "Mp3", "/a/b.Mp3", true },
                                             DragCase { "Ogg", "/a/b.ogg", true }, DragCase { "Text", "/a/b.txt", false },
                                             DragCase { "WavInside", "/a/b.wav.bak", false }, DragCase { "NoDot", "/a/bwav", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
