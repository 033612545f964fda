/*
 * Checks the loudness target table by index, giving each target's name and level in LUFS, and
 * checks `isOverTarget`. Index 0 ("Off") and any index outside 0 to 9 give a level of 1.0, and
 * indices outside the table also give an empty name. The over-target cases show that such a level
 * is never exceeded by the readings tested.
 */
#include <gtest/gtest.h>

#include "views/meter/LoudnessTargets.h"

struct TargetCase
{
    int index;
    const char* name;
    float lufs;
};

inline std::ostream& operator<< (std::ostream& os, const TargetCase& c)
{
    return os << "index " << c.index;
}

class LoudnessTargetTable : public ::testing::TestWithParam<TargetCase> {};

TEST_P (LoudnessTargetTable, NameAndLoudness)
{
    const auto c = GetParam();
    EXPECT_STREQ (loudnessTargetName (c.index), c.name);
    // An exact float comparison is enough here, since each expected level is a literal returned
    // unchanged.
    EXPECT_EQ (targetLoudness (c.index), c.lufs);
}

// The test names use index + 1 because gtest parameter names may hold only letters, digits and
// underscores, and index -1 would put a minus sign in the name.
INSTANTIATE_TEST_SUITE_P (
    Choices, LoudnessTargetTable,
    ::testing::Values (TargetCase { 0, "Off", 1.0f }, TargetCase { 1, "Spotify", -14.0f },
                       TargetCase { 2, "YouTube", -14.0f }, TargetCase { 3, "Apple Music", -16.0f },
                       TargetCase { 4, "Tidal", -14.0f }, TargetCase { 5, "Amazon", -14.0f },
                       TargetCase { 6, "Deezer", -15.0f }, TargetCase { 7, "Club / DJ", -8.0f },
                       TargetCase { 8, "EBU R128", -23.0f }, TargetCase { 9, "ATSC A/85", -24.0f },
                       TargetCase { -1, "", 1.0f }, TargetCase { 10, "", 1.0f }),
    [] (const auto& info) { return "index" + std::to_string (info.param.index + 1); });

struct OverCase
{
    const char* name;
    int target;
    float v;
    bool over;
};

inline std::ostream& operator<< (std::ostream& os, const OverCase& c)
{
    return os << c.name;
}

class OverTarget : public ::testing::TestWithParam<OverCase> {};

TEST_P (OverTarget, LouderThanASetTargetOnly)
{
    const auto c = GetParam();
    // The comparison is strict: -23.0 against the EBU R128 target of -23 is not over, while -22.9
    // is. With "Off", or with out-of-range index 12, even 0.0 is not over.
    EXPECT_EQ (isOverTarget (c.v, targetLoudness (c.target)), c.over);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, OverTarget,
    ::testing::Values (OverCase { "EbuJustOver", 8, -22.9f, true }, OverCase { "EbuAtTarget", 8, -23.0f, false },
                       OverCase { "EbuQuiet", 8, -40.0f, false }, OverCase { "OffLoud", 0, 0.0f, false },
                       OverCase { "OffQuiet", 0, -50.0f, false }, OverCase { "ClubOver", 7, -7.5f, true },
                       OverCase { "ClubUnder", 7, -8.5f, false }, OverCase { "NothingMeasured", 9, -100.0f, false },
                       OverCase { "OutOfRangeIndex", 12, 0.0f, false }),
    [] (const auto& info) { return std::string (info.param.name); });
