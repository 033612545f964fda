// The spectrum's four-lane conversions between decibels and linear values: close to the exact functions
// over every level a bin can take, the edges (floor, zero, infinity, NaN) as the scalar library gave
// them, and the same bits whether a value is converted alone or inside a block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/FloatBits.h"
#include "views/spectrum/DecibelKernels.h"

namespace
{
constexpr float inf = std::numeric_limits<float>::infinity();

// --- accuracy over a range, every stride-th float -------------------------------------------------

struct SweepCase
{
    const char* name;
    enum Kind
    {
        magnitudeToDb,
        dbToPower, // from..to are dB, either sign
        powerToDb
    } kind;
    float from, to;   // from < to
    double tolerance; // dB, or relative for dbToPower
    std::uint32_t stride; // bit patterns stepped over
};

class DecibelSweepTest : public ::testing::TestWithParam<SweepCase>
{
};

TEST_P (DecibelSweepTest, StaysWithinTheToleranceOfTheExactFunction)
{
    const auto& c = GetParam();
    double worst = 0.0;
    float worstAt = 0.0f;
    int checked = 0;
    auto check = [&] (float x)
    {
        double error;
        if (c.kind == SweepCase::magnitudeToDb)
        {
            const double exact = std::max (20.0 * std::log10 ((double) x), -120.0);
            error = std::abs ((double) DecibelKernels::magnitudeToDb (x) - exact);
        }
        else if (c.kind == SweepCase::powerToDb)
        {
            const double exact = 10.0 * std::log10 ((double) x);
            error = std::abs ((double) DecibelKernels::powerToDb ((double) x) - exact);
        }
        else
        {
            const double exact = std::pow (10.0, (double) x / 10.0);
            error = std::abs ((double) DecibelKernels::dbToPower (x) - exact) / exact;
        }
        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
        ++checked;
    };
    // Both signs for dB: walk the bit patterns of the magnitudes and give each its sign.
    const bool signedRange = c.kind == SweepCase::dbToPower;
    const float lo = signedRange ? 0.0f : c.from, hi = std::max (std::abs (c.from), std::abs (c.to));
    for (std::uint32_t b = bits (lo); b <= bits (hi); b += c.stride)
    {
        const float x = fromBits (b);
        if (x >= c.from && x <= c.to)
            check (x);
        if (signedRange && -x >= c.from && -x <= c.to)
            check (-x);
    }
    ASSERT_GT (checked, 10000);
    EXPECT_LE (worst, c.tolerance) << "worst at " << worstAt;
}

INSTANTIATE_TEST_SUITE_P (Ranges, DecibelSweepTest,
                          ::testing::Values (SweepCase { "MagnitudesAboveTheFloor", SweepCase::magnitudeToDb, 1.0e-6f, 1.0e6f, 2.0e-5, 331 },
                                             SweepCase { "MagnitudesBelowOneThousandth", SweepCase::magnitudeToDb, 1.0e-6f, 1.0e-3f, 2.0e-5, 331 },
                                             SweepCase { "LevelsOfBins", SweepCase::dbToPower, -130.0f, 40.0f, 2.0e-6, 3001 },
                                             SweepCase { "LevelsNearFullScale", SweepCase::dbToPower, -3.0f, 3.0f, 2.0e-7, 3001 },
                                             SweepCase { "PowersOfColumns", SweepCase::powerToDb, 1.1e-12f, 1.0e12f, 2.0e-5, 331 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// --- the edges ------------------------------------------------------------------------------------

struct EdgeCase
{
    const char* name;
    bool toDb;
    float in, out; // out NaN: NaN expected
};

TEST (DecibelKernelsTest, PowersReadAsTheLibraryDidAtTheEdges)
{
    EXPECT_EQ (DecibelKernels::powerToDb (1.0), 0.0f);
    EXPECT_EQ (DecibelKernels::powerToDb (1.0e-12), -120.0f);
    EXPECT_EQ (DecibelKernels::powerToDb (0.0), -120.0f);
    EXPECT_EQ (DecibelKernels::powerToDb (-1.0), -120.0f);
    EXPECT_EQ (DecibelKernels::powerToDb (std::numeric_limits<double>::quiet_NaN()), -120.0f);
    EXPECT_EQ (DecibelKernels::powerToDb (std::numeric_limits<double>::infinity()), inf);
    EXPECT_NEAR (DecibelKernels::powerToDb (1.0e300), 3000.0f, 1.0e-3f) << "beyond the float range";
}

class DecibelEdgeTest : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P (DecibelEdgeTest, ReadsAsTheLibraryDid)
{
    const auto& c = GetParam();
    const float got = c.toDb ? DecibelKernels::magnitudeToDb (c.in) : DecibelKernels::dbToPower (c.in);
    if (std::isnan (c.out))
        EXPECT_TRUE (std::isnan (got)) << got;
    else
        EXPECT_EQ (got, c.out);
}

INSTANTIATE_TEST_SUITE_P (
    Values, DecibelEdgeTest,
    ::testing::Values (EdgeCase { "UnitMagnitudeIsZeroDb", true, 1.0f, 0.0f }, EdgeCase { "ZeroIsTheFloor", true, 0.0f, -120.0f },
                       EdgeCase { "NegativeIsTheFloor", true, -1.0f, -120.0f },
                       EdgeCase { "NaNIsTheFloor", true, std::numeric_limits<float>::quiet_NaN(), -120.0f },
                       EdgeCase { "DenormalIsTheFloor", true, 1.0e-40f, -120.0f },
                       EdgeCase { "AtTheFloorIsTheFloor", true, 1.0e-6f, -120.0f },
                       EdgeCase { "InfinityIsInfinite", true, inf, inf }, EdgeCase { "ZeroDbIsUnitPower", false, 0.0f, 1.0f },
                       EdgeCase { "MinusInfinityIsNoPower", false, -inf, 0.0f },
                       EdgeCase { "InfinityIsInfinitePower", false, inf, inf },
                       EdgeCase { "FarAboveOverflows", false, 400.0f, inf },
                       EdgeCase { "NaNStaysNaN", false, std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::quiet_NaN() }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (DecibelKernelsTest, PowersGrowWithTheLevelAndLevelsWithTheMagnitude)
{
    // A bin is told a tone's peak by comparing its power with its neighbours': levels a hundredth of a
    // dB apart give powers, and magnitudes levels, in the same order.
    float previousPower = 0.0f, previousDb = -1000.0f;
    for (float db = -125.0f; db <= 30.0f; db += 0.01f)
    {
        const float power = DecibelKernels::dbToPower (db);
        ASSERT_GE (power, previousPower) << db;
        previousPower = power;
        const float level = DecibelKernels::magnitudeToDb (std::sqrt (power));
        ASSERT_GE (level, previousDb) << db;
        previousDb = level;
    }
}

TEST (DecibelKernelsTest, BlocksGiveTheBitsOfOneValueAtATime)
{
    // Every length up to a few lanes past a whole group, so that the tail runs too.
    std::vector<float> values;
    for (int i = 0; i < 11; ++i)
        values.push_back (-140.0f + 17.3f * (float) i);
    values.push_back (std::numeric_limits<float>::quiet_NaN());
    values.push_back (inf);
    for (int n = 0; n <= (int) values.size(); ++n)
    {
        SCOPED_TRACE (n);
        std::vector<float> db ((size_t) n + 1, 7.0f), power ((size_t) n + 1, 7.0f);
        DecibelKernels::dbToPowers (values.data(), power.data(), n);
        DecibelKernels::magnitudesToDb (power.data(), db.data(), n);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (bits (power[(size_t) i]), bits (DecibelKernels::dbToPower (values[(size_t) i]))) << i;
            EXPECT_EQ (bits (db[(size_t) i]), bits (DecibelKernels::magnitudeToDb (power[(size_t) i]))) << i;
        }
        EXPECT_EQ (power[(size_t) n], 7.0f); // nothing written past the block
        EXPECT_EQ (db[(size_t) n], 7.0f);
    }
}
} // namespace
