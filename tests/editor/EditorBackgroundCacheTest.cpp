#include "EditorPixelSupport.h"
#include "EditorTestFixture.h"

// paint() blits the editor's own drawing from a cached image: whatever happened before (a first
// paint at another size, another theme, a cross-fade step), it must show what drawBackground() draws
// directly, everywhere outside the views' cards.
namespace
{
enum class Before
{
    nothing,
    otherSize,   // painted at 1200 x 660 first, then resized
    otherTheme,  // painted in the default theme, then the live colours switched to "Light"
    fadeStep,    // painted, then the theme parameter moved and one frame tick run
    stripFirst,  // painted as the compact strip, then back to full mode
};

struct CacheCase
{
    const char* name;
    int width, height;
    Before before;
};

const CacheCase cacheCases[] = {
    { "Default1200x660", 1200, 660, Before::nothing },
    { "Large1600x900", 1600, 900, Before::nothing },
    { "ResizedTo1600x900", 1600, 900, Before::otherSize },
    { "ThemeChanged", 1200, 660, Before::otherTheme },
    { "MidCrossFade", 1200, 660, Before::fadeStep },
    { "AfterTheStrip", 1200, 660, Before::stripFirst },
};

constexpr int lightTheme = 5;

juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    auto image = editortest::canvas (w, h);
    juce::Graphics g (image);
    draw (g);
    return image;
}

class EditorBackgroundCacheTest : public EditorFixture,
                                  public ::testing::WithParamInterface<CacheCase>
{
};
} // namespace

TEST_P (EditorBackgroundCacheTest, CachedPaintMatchesDirectDrawing)
{
    const auto& c = GetParam();
    auto& e = open (juce::AudioProcessor::wrapperType_Standalone);
    auto paintOnce = [&e] { render (e.getWidth(), e.getHeight(), [&e] (juce::Graphics& g) { e.paint (g); }); };

    e.setSize (1200, 660);
    paintOnce();
    switch (c.before)
    {
        case Before::nothing:
        case Before::otherSize:
            break;
        case Before::otherTheme:
            CurrentTheme::apply (getThemePalette (lightTheme));
            break;
        case Before::fadeStep:
        {
            tick(); // the opening fade finishes first
            for (int i = 0; i < 9; ++i)
                tick();
            auto* theme = processor->apvts.getParameter (ParamIds::theme);
            theme->setValueNotifyingHost (theme->convertTo0to1 ((float) lightTheme));
            tick();
            ASSERT_GT (e.fadeProgress, 0.0f);
            ASSERT_LT (e.fadeProgress, 1.0f);
            break;
        }
        case Before::stripFirst:
            e.setCompactMode (true);
            e.applyWindowMode();
            paintOnce();
            e.setCompactMode (false);
            e.applyWindowMode();
            break;
    }
    e.setSize (c.width, c.height);

    const auto cached = render (c.width, c.height, [&e] (juce::Graphics& g) { e.paint (g); });
    const auto direct = render (c.width, c.height, [&e] (juce::Graphics& g) { e.drawBackground (g); });

    std::vector<juce::Rectangle<int>> cards;
    for (auto* view : std::initializer_list<juce::Component*> { &e.spectrum, &e.spectrogramView, &e.scope, &e.goniometer, &e.meter })
        if (view->isVisible()) // all but the rounded corners' squares
        {
            cards.push_back (view->getBounds().reduced (8, 0));
            cards.push_back (view->getBounds().reduced (0, 8));
        }

    int checked = 0;
    auto check = [&] (int x, int y)
    {
        for (const auto& card : cards)
            if (card.contains (x, y))
                return;
        ++checked;
        EXPECT_TRUE (editortest::pixelIs (cached, x, y, direct.getPixelAt (x, y), 2));
    };
    for (int y = 0; y < 60; y += 3) // the header: logo, title, maker line, headphones
        for (int x = 0; x < c.width; x += 3)
            check (x, y);
    for (int y = 60; y < c.height; y += 11)
        for (int x = 0; x < c.width; x += 11)
            check (x, y);
    EXPECT_GT (checked, 5000);

    // The theme shown is the one the live colours hold now, not the one first cached.
    const auto top = direct.getPixelAt (600, 2);
    EXPECT_TRUE (editortest::pixelIs (cached, 600, 2, top, 2));
    if (c.before == Before::otherTheme)
    {
        EXPECT_GT (top.getBrightness(), 0.7f);
    }
}

INSTANTIATE_TEST_SUITE_P (Sizes, EditorBackgroundCacheTest, ::testing::ValuesIn (cacheCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Outside the cards the blit leaves nothing of the canvas; inside them it draws nothing.
TEST_F (EditorFixture, CachedBackgroundLeavesTheCardInteriorsAlone)
{
    auto& e = open (juce::AudioProcessor::wrapperType_VST3);
    e.setSize (1200, 660);
    const auto image = render (1200, 660, [&e] (juce::Graphics& g) { e.paint (g); });
    const auto card = e.spectrum.getBounds();
    EXPECT_TRUE (editortest::pixelIs (image, card.getCentreX(), card.getCentreY(), editortest::canvasColour, 0));
    EXPECT_FALSE (editortest::pixelIs (image, card.getX() + 2, card.getY() + 2, editortest::canvasColour, 0));
    EXPECT_FALSE (editortest::pixelIs (image, 600, 30, editortest::canvasColour, 0));
}
