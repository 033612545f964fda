/*
 * Tests the loudness target combo box that `MeterComponent` owns: its ten items, texts, tooltip
 * and parent, its two-way link to the `loudTarget` parameter, and where it is laid out at
 * different component sizes. Item ids run one above the parameter's choice index, so id 1 is
 * "Off".
 */
#include "MeterTestSupport.h"

TEST (MeterTargetBox, HoldsTheTenTargetsAndItsTexts)
{
    OrvantAudioProcessor p;
    MeterComponent meter (p);
    auto& box = meter.targetBox;

    // Listed in the same order as the target indices 0 to 9 that `loudnessTargetName` returns.
    const char* items[] = { "Off",    "Spotify", "YouTube",   "Apple Music", "Tidal",
                            "Amazon", "Deezer",  "Club / DJ", "EBU R128",    "ATSC A/85" };
    ASSERT_EQ (box.getNumItems(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (box.getItemText (i), juce::String (items[i]));
        // Ids start at 1, one above the item index.
        EXPECT_EQ (box.getItemId (i), i + 1);
    }
    EXPECT_EQ (box.getName(), juce::String());
    EXPECT_EQ (box.getTextWhenNothingSelected(), juce::String ("Target"));
    EXPECT_EQ (box.getJustificationType().getFlags(), juce::Justification::centredRight);
    EXPECT_EQ (box.getTooltip(), juce::String ("Loudness target - bars go red when louder than the platform ceiling."));
    EXPECT_EQ (box.getParentComponent(), &meter);
}

TEST (MeterTargetBox, FollowsAndWritesTheParameter)
{
    OrvantAudioProcessor p;
    MeterComponent meter (p);
    EXPECT_EQ (meter.targetBox.getSelectedId(), 1) << "Off";

    // A plain choice of 8 ("EBU R128") must be reflected in the box at once as id 9, and
    // `loudTargetChoice` must read back the same index.
    setPlain (p, ParamIds::loudTarget, 8.0f);
    EXPECT_EQ (meter.targetBox.getSelectedId(), 9);
    EXPECT_EQ (meter.loudTargetChoice(), 8);

    // A synchronous notification, so the box has written the parameter before the next line reads
    // it back: id 8 becomes choice 7.
    meter.targetBox.setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ ((int) plainValue (p, ParamIds::loudTarget), 7);
}

// One layout case: a component size, whether the box should be visible there, and its expected
// bounds when it is.
struct BoxCase
{
    int width, height;
    bool visible;
    juce::Rectangle<int> bounds;
};

inline std::ostream& operator<< (std::ostream& os, const BoxCase& c)
{
    return os << c.width << "x" << c.height;
}

class MeterTargetBoxPlacement : public ::testing::TestWithParam<BoxCase> {};

TEST_P (MeterTargetBoxPlacement, ShownOnlyWithTheLoudnessPanel)
{
    const auto c = GetParam();
    OrvantAudioProcessor p;
    MeterComponent meter (p);
    meter.setSize (c.width, c.height);
    EXPECT_EQ (meter.targetBox.isVisible(), c.visible);
    if (c.visible)
    {
        EXPECT_EQ (meter.targetBox.getBounds(), c.bounds);
    }
}

// The box is shown from a height of 518 and hidden at 517 and below. When shown, it is 108x21 with
// its left edge 116 px in from the right (264 gives 148, 320 gives 204) and its top 180 px above
// the bottom (588 gives 408, 700 gives 520).
INSTANTIATE_TEST_SUITE_P (
    Sizes, MeterTargetBoxPlacement,
    ::testing::Values (BoxCase { 264, 588, true, { 148, 408, 108, 21 } }, BoxCase { 264, 518, true, { 148, 338, 108, 21 } },
                       BoxCase { 264, 517, false, {} }, BoxCase { 264, 458, false, {} }, BoxCase { 264, 457, false, {} },
                       BoxCase { 272, 154, false, {} }, BoxCase { 320, 700, true, { 204, 520, 108, 21 } }),
    [] (const auto& info) { return std::to_string (info.param.width) + "x" + std::to_string (info.param.height); });
