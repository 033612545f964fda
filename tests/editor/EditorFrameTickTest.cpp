/*
 * Tests the editor's frame tick: its time gate and display pacing, the theme cross-fade, the
 * channel selector's glide, the re-layout after view switches, and the preset name and flat colour
 * it takes over. The tests set nowMs, the time frameTick reads, and call frameTick directly or
 * through the fixture's tick(). Each run that passes the gate moves fadeProgress on by 0.12, so a
 * fade takes nine runs, the last capped at 1.0. Parameters are written with setPlain, and the
 * effect is checked after the next tick, never before.
 */
#include "EditorTestFixture.h"

namespace
{
// The colour a fade step must show: JUCE's linear blend of the two ARGB values at that progress.
// The tests compare for exact equality, so the editor's blend has to come out bit for bit the
// same.
juce::Colour expectedBlend (juce::uint32 from, juce::uint32 to, float progress)
{
    return juce::Colour (from).interpolatedWith (juce::Colour (to), progress);
}

class EditorFrameTickTest : public EditorFixture
{
protected:
    // The editor open with its first (same-palette) fade already run out.
    OrvantAudioProcessorEditor& openSettled (int theme = 0)
    {
        // The theme is stored before the editor is built, so the constructor already loads that
        // palette.
        auto& e = open (juce::AudioProcessor::wrapperType_VST3,
                        [theme] (auto& p) { setPlain (p, ParamIds::theme, (float) theme); });
        // Nine runs carry the opening fade to its end: eight steps of 0.12 reach 0.96, and the
        // ninth caps at 1.0 instead of 1.08.
        for (int i = 0; i < 9; ++i)
            tick();
        EXPECT_FLOAT_EQ (e.fadeProgress, 1.0f);
        return e;
    }
};
} // namespace

TEST_F (EditorFrameTickTest, GateSkipsTicksUnder9Point5Ms)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    nowMs = 100.0;
    // The first run always passes the gate and records its time, 100 ms.
    e.frameTick();
    ASSERT_DOUBLE_EQ (e.lastTickMs, 100.0);

    // 9.4 ms after the last run is under the gate, so fadeProgress stays at the first run's 0.12.
    nowMs = 109.4;
    e.frameTick();
    EXPECT_DOUBLE_EQ (e.lastTickMs, 100.0);
    EXPECT_FLOAT_EQ (e.fadeProgress, 0.12f) << "a skipped tick does nothing";

    // Exactly 9.5 ms passes: the gate's bound is inclusive.
    nowMs = 109.5;
    e.frameTick();
    EXPECT_DOUBLE_EQ (e.lastTickMs, 109.5) << "the time of the run, not last + 9.5";
    EXPECT_FLOAT_EQ (e.fadeProgress, 0.24f);
}

// How many of one second's display callbacks run the tick. A display that reports no refresh rate
// gets the framework's guessed 100 Hz callbacks; the tick paces those like a 60 Hz screen.
struct PaceCase
{
    // The value the refresh-rate probe returns for this case.
    const char* name;
    bool rateKnown;
    // The spacing of the display callbacks, in ms.
    double callbackMs;
    // How many of one second's callbacks must pass the gate.
    int runs;
};

class EditorPaceTest : public EditorFixture, public ::testing::WithParamInterface<PaceCase>
{
};

TEST_P (EditorPaceTest, RunsPerSecond)
{
    const auto& c = GetParam();
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    // The probe takes the place of the display query, so each case picks whether a rate is known.
    e.refreshRateProbe = [&c] { return c.rateKnown; };
    nowMs = 100.0;
    e.frameTick(); // the first run learns about the display
    int runs = 0;
    // The callbacks are stepped up to 1000 ms after the first run, 1100 included. A callback
    // counts as a run when it changes lastTickMs.
    for (int i = 1; i <= 1000; ++i)
    {
        nowMs = 100.0 + c.callbackMs * i;
        if (nowMs > 1100.0)
            break;
        const double before = e.lastTickMs;
        e.frameTick();
        runs += e.lastTickMs != before ? 1 : 0;
    }
    EXPECT_EQ (runs, c.runs);
}

const PaceCase paceCases[] = {
    { "Reported60Hz", true, 1000.0 / 60.0, 60 },     { "Reported100Hz", true, 10.0, 100 },
    { "Reported144Hz", true, 1000.0 / 144.0, 72 },   { "UnknownFallback100Hz", false, 10.0, 50 },
    { "UnknownButCalledAt60Hz", false, 1000.0 / 60.0, 60 },
};

// Which display records count as reporting no rate: those the framework's timer runs at its guess for.
TEST_F (EditorFrameTickTest, ADisplayWithoutARateIsOneWhoseRateIsMissingOrRoundsToZero)
{
    struct RateCase
    {
        // An empty optional is a display with no rate at all.
        std::optional<double> hz;
        bool reported;
    };
    // A missing rate, 0 and 0.4 (which rounds to zero) count as unreported; 50 Hz and above count
    // as reported.
    for (const auto& c : { RateCase { {}, false }, RateCase { 0.0, false }, RateCase { 0.4, false }, RateCase { 50.0, true },
                           RateCase { 59.94, true }, RateCase { 144.0, true } })
    {
        juce::Displays::Display d;
        d.verticalFrequencyHz = c.hz;
        // A missing rate prints as -1 in the failure message.
        EXPECT_EQ (OrvantAudioProcessorEditor::reportsRefreshRate (&d), c.reported) << c.hz.value_or (-1.0);
    }
    EXPECT_TRUE (OrvantAudioProcessorEditor::reportsRefreshRate (nullptr)) << "no display: nothing to slow down";
}

INSTANTIATE_TEST_SUITE_P (Displays, EditorPaceTest, ::testing::ValuesIn (paceCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFrameTickTest, FirstTickFadesThePaletteIntoItself)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { setPlain (p, ParamIds::theme, 2.0f); });
    const auto retro = getThemePalette (2);
    EXPECT_EQ (CurrentTheme::background.getARGB(), retro.background) << "loaded by the constructor";
    // The first tick learns index 2 and starts a fade from the palette to itself. Progress reads
    // 0.12, yet the colours stay exactly the palette's.
    tick();
    EXPECT_EQ (e.lastThemeIndex, 2);
    EXPECT_FLOAT_EQ (e.fadeProgress, 0.12f);
    EXPECT_EQ (CurrentTheme::background.getARGB(), retro.background);
    EXPECT_EQ (CurrentTheme::style, retro.style);
}

TEST_F (EditorFrameTickTest, NineStepsWithTheStyleFlipOnTheFifth)
{
    openSettled (0);
    const auto from = getThemePalette (0), to = getThemePalette (5);
    // The style flip can only be seen if the two palettes differ in style.
    ASSERT_NE (from.style, to.style);
    setPlain (*processor, ParamIds::theme, 5.0f);

    // Steps of 0.12, with the ninth capped at 1.0.
    const float progress[] = { 0.12f, 0.24f, 0.36f, 0.48f, 0.60f, 0.72f, 0.84f, 0.96f, 1.0f };
    for (int step = 0; step < 9; ++step)
    {
        SCOPED_TRACE ("step " + std::to_string (step + 1));
        tick();
        EXPECT_NEAR (editor->fadeProgress, progress[step], 1e-5f);
        EXPECT_EQ (CurrentTheme::background, expectedBlend (from.background, to.background, progress[step]));
        EXPECT_EQ (CurrentTheme::accent2, expectedBlend (from.accent2, to.accent2, progress[step]));
        // The fifth step, at 0.60, is the first that shows the target's style; the four before it
        // keep the old one.
        EXPECT_EQ (CurrentTheme::style, step >= 4 ? to.style : from.style);
    }
    // At the end the colours are the target's own, not a near blend.
    EXPECT_EQ (CurrentTheme::text.getARGB(), to.text);
    tick();
    EXPECT_FLOAT_EQ (editor->fadeProgress, 1.0f);
}

TEST_F (EditorFrameTickTest, SecondSwitchInMidFadeStartsFromTheShownColours)
{
    openSettled (0);
    setPlain (*processor, ParamIds::theme, 5.0f);
    // Four ticks leave the fade at 0.48, partway between palettes 0 and 5.
    for (int i = 0; i < 4; ++i)
        tick();
    const auto halfway = CurrentTheme::background;
    const int halfwayStyle = CurrentTheme::style;
    // The halfway colour must differ from both palettes, or a restart from either one would pass
    // unnoticed.
    ASSERT_NE (halfway.getARGB(), getThemePalette (0).background);
    ASSERT_NE (halfway.getARGB(), getThemePalette (5).background);

    setPlain (*processor, ParamIds::theme, 1.0f);
    // A new index in mid-fade takes the shown colours and style as its start and begins again at
    // 0.12.
    tick();
    EXPECT_EQ (editor->fadeFrom.background, halfway.getARGB());
    EXPECT_EQ (editor->fadeFrom.style, halfwayStyle);
    EXPECT_NEAR (editor->fadeProgress, 0.12f, 1e-6f);
    EXPECT_EQ (CurrentTheme::background, expectedBlend (halfway.getARGB(), getThemePalette (1).background, 0.12f));
}

TEST_F (EditorFrameTickTest, SameThemeIndexStartsNoFade)
{
    auto& e = openSettled (3);
    // Writing the index already shown starts no fade.
    setPlain (*processor, ParamIds::theme, 3.0f);
    tick();
    EXPECT_FLOAT_EQ (e.fadeProgress, 1.0f);
}

TEST_F (EditorFrameTickTest, FadeRecoloursTheLogo)
{
    openSettled (0);
    setPlain (*processor, ParamIds::theme, 5.0f);
    for (int i = 0; i < 9; ++i)
        tick();
    ASSERT_NE (editor->logo, nullptr);
    // A 2048 x 2048 ARGB canvas, cleared to transparent, drawn into at scale 1.0.
    juce::Image image (juce::Image::ARGB, 2048, 2048, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor->logo->draw (g, 1.0f);
    // The ring's left side, well inside its 210-unit band: the Light theme's text colour.
    const auto ring = image.getPixelAt (84 + 105, 1024);
    EXPECT_EQ (ring.getARGB(), getThemePalette (5).text);
}

namespace
{
struct GlideCase
{
    // The segment the highlight starts on, the one it moves to, and the ticks the move must take.
    const char* name;
    int from, to, ticks;
};

class EditorGlideTest : public EditorFrameTickTest, public ::testing::WithParamInterface<GlideCase>
{
};
} // namespace

TEST_P (EditorGlideTest, ChannelHighlightArrivesInItsTickCount)
{
    const auto& c = GetParam();
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    setPlain (*processor, ParamIds::channelMode, (float) c.from);
    // Thirty ticks let any glide to the start segment finish before its position is asserted.
    for (int i = 0; i < 30; ++i)
        tick();
    ASSERT_EQ (e.channelSegments.position, (float) c.from);
    setPlain (*processor, ParamIds::channelMode, (float) c.to);

    int ticks = 0;
    // The loop is capped at 100 ticks, so a glide that never lands fails instead of hanging.
    // targetIndex must hold the destination on every tick of the way.
    while (e.channelSegments.position != (float) c.to && ticks < 100)
    {
        tick();
        ++ticks;
        EXPECT_EQ (e.channelSegments.targetIndex, c.to);
    }
    EXPECT_EQ (ticks, c.ticks);
    EXPECT_EQ (e.channelSegments.selectedIndex, c.to);
}

// Four segments take 17 ticks and one segment takes 13, in either direction, so the duration is
// not proportional to distance.
INSTANTIATE_TEST_SUITE_P (Moves, EditorGlideTest,
                          ::testing::Values (GlideCase { "StereoToRight", 0, 4, 17 }, GlideCase { "OneSegment", 1, 2, 13 },
                                             GlideCase { "RightToStereo", 4, 0, 17 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFrameTickTest, ClickingASegmentWritesTheParameter)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    // A segment index maps to the normalised value index / 4, so 3 gives 0.75 and 4 gives 1.0,
    // across five segments 0 to 4.
    const std::pair<int, float> clicks[] = { { 3, 0.75f }, { 0, 0.0f }, { 4, 1.0f } };
    for (const auto& [index, normalised] : clicks)
    {
        e.channelSegmentChanged (index);
        EXPECT_FLOAT_EQ (processor->apvts.getParameter (ParamIds::channelMode)->getValue(), normalised) << index;
    }
}

TEST_F (EditorFrameTickTest, SpectrogramSwitchesReLayOutOnTheNextTick)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { p.uiW = 1600; p.uiH = 900; });
    setPlain (*processor, ParamIds::spectrogram, 1.0f);
    setPlain (*processor, ParamIds::sgSplit, 1.0f);
    // The switches alone lay nothing out; the next tick shows the spectrogram and splits the row.
    EXPECT_FALSE (e.spectrogramView.isVisible());
    tick();
    EXPECT_TRUE (e.spectrogramView.isVisible());
    // At 1600 wide the split gives the spectrum 652 px of the 1310 px row.
    EXPECT_EQ (e.spectrum.getBounds(), juce::Rectangle<int> (10, 66, 652, 464));
}

TEST_F (EditorFrameTickTest, PresetNameFollowsWhileNothingIsSelected)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    // Written to the state directly; the next tick copies it into the box's placeholder text.
    processor->apvts.state.setProperty (StateKeys::presetName, "Mastering", nullptr);
    tick();
    EXPECT_EQ (e.presetBox.getTextWhenNothingSelected(), "Mastering");
}

TEST_F (EditorFrameTickTest, PickedFlatColourIsStoredAsSignedArgb)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    juce::ColourSelector selector (juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                                   | juce::ColourSelector::showColourspace);
    selector.setCurrentColour (juce::Colour (0xff2ad0c4), juce::dontSendNotification);
    // A change message from a ColourSelector makes the editor take that selector's colour as the
    // flat colour.
    e.changeListenerCallback (&selector);
    EXPECT_EQ (CurrentTheme::flat.getARGB(), 0xff2ad0c4u);
    // The ARGB value is stored as a signed 32-bit int: 0xff2ad0c4 is 4280996036, and minus 2^32
    // that is -13971260.
    EXPECT_EQ ((int) processor->apvts.state.getProperty (StateKeys::flatColour), -13971260);

    juce::ChangeBroadcaster other;
    CurrentTheme::flat = juce::Colours::red;
    // A change message from any other broadcaster leaves the flat colour as it was.
    e.changeListenerCallback (&other);
    EXPECT_EQ (CurrentTheme::flat, juce::Colours::red) << "only a colour selector is heard";
}

TEST_F (EditorFrameTickTest, StoredFlatColourIsTakenWithAllBits)
{
    // A negative stored int (alpha 0x80) has to come back with its alpha and all other bits
    // unchanged.
    open (juce::AudioProcessor::wrapperType_VST3,
          [] (auto& p) { p.apvts.state.setProperty (StateKeys::flatColour, (int) 0x80ff0000, nullptr); });
    EXPECT_EQ (CurrentTheme::flat.getARGB(), 0x80ff0000u);
}
