// The standalone window and the largest pop-up fit the display's user area, at every display scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/ScreenFit.h"

namespace
{
// The standalone window's frame around the editor (borders, title bar, the muted-input notice), the
// full-mode minimum and the settings call-out at its tallest page.
constexpr juce::Point<int> frame { 8, 64 }, minimum { 1200, 620 }, callOut { 360, 774 };

struct FitCase
{
    const char* name;
    juce::Rectangle<int> userArea; // logical pixels at global scale 1
    double displayScale;
    juce::Point<int> wanted;
    std::optional<juce::Point<int>> wantedTopLeft;
    double scale;                  // expected
    juce::Point<int> editorSize;   // expected
};

std::ostream& operator<< (std::ostream& os, const FitCase& c) { return os << c.name; }

class ScreenFitTable : public ::testing::TestWithParam<FitCase>
{
};

TEST_P (ScreenFitTable, WindowAndPopUpFitTheUserArea)
{
    const auto& c = GetParam();
    const auto fit = fitToScreen ({ c.userArea, c.displayScale, frame, minimum, callOut, c.wanted, c.wantedTopLeft });
    EXPECT_NEAR (fit.scale, c.scale, 1e-9);
    EXPECT_EQ (fit.editorSize, c.editorSize);
    EXPECT_EQ (fit.window.getWidth(), fit.editorSize.x + frame.x);
    EXPECT_EQ (fit.window.getHeight(), fit.editorSize.y + frame.y);

    // What the program sees of the user area at that scale holds the window, and the call-out.
    const auto room = c.userArea.toDouble() / fit.scale;
    EXPECT_TRUE (room.contains (fit.window.toDouble())) << fit.window.toString() << " in " << room.toString();
    EXPECT_LE (callOut.x, room.getWidth());
    EXPECT_LE (callOut.y, room.getHeight());
    // In device pixels of the display, never more than the user area.
    EXPECT_LE (fit.window.getWidth() * fit.scale, c.userArea.getWidth() + 1e-6);
    EXPECT_LE (fit.window.getHeight() * fit.scale, c.userArea.getHeight() + 1e-6);
    // A whole number of device pixels per logical pixel wherever one fits.
    const double device = fit.scale * c.displayScale;
    if (device >= 1.0)
    {
        EXPECT_NEAR (device, std::round (device), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Displays, ScreenFitTable,
    ::testing::Values (
        // 1920 x 1080 at GNOME scale 2 is 960 x 540 logical: drawn one device pixel per logical pixel.
        FitCase { "Scale2On1920x1080", { 0, 0, 960, 540 }, 2.0, { 1200, 660 }, std::nullopt, 0.5, { 1200, 660 } },
        FitCase { "Scale2SavedSizeTooLarge", { 0, 0, 960, 540 }, 2.0, { 3200, 2000 }, std::nullopt, 0.5, { 1912, 1016 } },
        FitCase { "Scale2SavedPositionOffScreen", { 0, 0, 960, 540 }, 2.0, { 1200, 660 }, juce::Point<int> { -242, -178 },
                  0.5, { 1200, 660 } },
        // 3840 x 2160 at scale 3 is 1280 x 720 logical: two device pixels per logical pixel fit.
        FitCase { "Scale3On3840x2160", { 0, 0, 1280, 720 }, 3.0, { 1200, 660 }, std::nullopt, 2.0 / 3.0, { 1200, 660 } },
        FitCase { "Scale1On1920x1080", { 0, 0, 1920, 1080 }, 1.0, { 1200, 660 }, std::nullopt, 1.0, { 1200, 660 } },
        FitCase { "Scale1LargestEditor", { 0, 0, 1920, 1080 }, 1.0, { 3200, 2000 }, std::nullopt, 1.0, { 1912, 1016 } },
        FitCase { "Scale1WithAPanel", { 0, 32, 1920, 1048 }, 1.0, { 1200, 660 }, juce::Point<int> { 1500, 900 }, 1.0,
                  { 1200, 660 } },
        // Smaller than the minimum at 1x: no whole number fits, so a fraction, to the percent.
        FitCase { "SmallLaptop", { 0, 0, 1366, 740 }, 1.0, { 1200, 660 }, std::nullopt, 0.95, { 1200, 660 } },
        FitCase { "FourKAtScale2", { 0, 0, 1920, 1080 }, 2.0, { 1600, 900 }, std::nullopt, 1.0, { 1600, 900 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ScreenFit, CentredWithoutASavedPosition)
{
    const auto fit = fitToScreen ({ { 0, 0, 1920, 1080 }, 1.0, frame, minimum, callOut, { 1200, 660 }, std::nullopt });
    EXPECT_EQ (fit.window, juce::Rectangle<int> (356, 178, 1208, 724));
}

TEST (ScreenFit, SavedPositionKeptWhereItFits)
{
    const auto fit = fitToScreen ({ { 0, 0, 1920, 1080 }, 1.0, frame, minimum, callOut, { 1200, 660 },
                                    juce::Point<int> { 40, 50 } });
    EXPECT_EQ (fit.window.getPosition(), juce::Point<int> (40, 50));
}

TEST (ScreenFit, NoDisplayLeavesTheRequest)
{
    const auto fit = fitToScreen ({ {}, 1.0, frame, minimum, callOut, { 1300, 700 }, juce::Point<int> { 5, 6 } });
    EXPECT_EQ (fit.scale, 1.0);
    EXPECT_EQ (fit.editorSize, juce::Point<int> (1300, 700));
    EXPECT_EQ (fit.window, juce::Rectangle<int> (5, 6, 1308, 764));
}
} // namespace

namespace
{
// The window saves its position in the program's logical pixels: at display scale 2 the same fit comes
// back, and the window opens where it was.
TEST (ScreenFit, SavedPositionAtTheFittedScaleComesBack)
{
    const auto fit = fitToScreen ({ { 0, 0, 960, 540 }, 2.0, frame, minimum, callOut, { 1200, 660 },
                                    juce::Point<int> { 300, 200 } });
    EXPECT_EQ (fit.scale, 0.5);
    EXPECT_EQ (fit.window.getPosition(), juce::Point<int> (300, 200));
}
} // namespace
