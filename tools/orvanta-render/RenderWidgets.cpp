// --view widgets: every custom widget and every framework widget the look-and-feel draws, side by side,
// on the theme background; hover and pressed states are forced so they show in a still picture.
#include "ViewRegistry.h"
#include "editor/OrvantLookAndFeel.h"
#include "editor/widgets/GearButton.h"
#include "editor/widgets/SegmentControl.h"
#include "editor/widgets/SplitterBar.h"
#include "editor/widgets/ToggleSwitch.h"
#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

namespace
{
// A still picture has no pointer: these draw as if it were over them (and, for text buttons, pressed).
struct HoverGear : GearButton
{
    // The hover argument is dropped and true is passed in its place, while the pressed state is
    // forwarded unchanged.
    void paintButton (juce::Graphics& g, bool, bool down) override { GearButton::paintButton (g, true, down); }
};
struct HoverToggle : ToggleSwitch
{
    void paintButton (juce::Graphics& g, bool, bool down) override { ToggleSwitch::paintButton (g, true, down); }
};
struct HoverTextButton : juce::TextButton
{
    HoverTextButton (const juce::String& text, bool pressed) : juce::TextButton (text), pressed (pressed) {}
    // Both the hover and the pressed argument are ignored: hover is always drawn, and pressed
    // comes from the value fixed at construction.
    void paintButton (juce::Graphics& g, bool, bool) override { juce::TextButton::paintButton (g, true, pressed); }
    bool pressed;
};

class WidgetShowcase : public juce::Component
{
public:
    WidgetShowcase()
    {
        // Every fixed child is listed here; the tab buttons are created and added separately
        // below.
        for (auto* c : std::initializer_list<juce::Component*> { &gear, &gearHover, &toggleOn, &toggleOff,
                                                                &toggleHover, &toggleSmall, &segments, &splitV,
                                                                &splitH, &buttonOff, &buttonHover, &buttonOn,
                                                                &buttonOnDown, &combo, &bar, &barLow, &knob })
            addAndMakeVisible (c);

        toggleOn.setToggleState (true, juce::dontSendNotification);
        toggleSmall.setToggleState (true, juce::dontSendNotification);
        segments.segments = { "ST", "MID", "SIDE", "L", "R" };
        // All three fields are set to the same index, 2, which is "SIDE" in the list above,
        // matching the caption.
        segments.selectedIndex = segments.targetIndex = 2;
        segments.position = 2.0f;

        buttonOn.setToggleState (true, juce::dontSendNotification);
        buttonOnDown.setToggleState (true, juce::dontSendNotification);

        const char* tabNames[] = { "Spectrum", "Scope", "Gonio", "Meter", "General" };
        for (int i = 0; i < 5; ++i)
        {
            auto* tab = tabs.add (new juce::TextButton (tabNames[i]));
            // The outer ends stay rounded: i=0 gets only ConnectedOnRight, i=4 only
            // ConnectedOnLeft, and the middle three get both.
            tab->setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                    | (i < 4 ? juce::Button::ConnectedOnRight : 0));
            // Only tab 1 ("Scope") is on, so the row shows one selected tab among unselected ones.
            tab->setToggleState (i == 1, juce::dontSendNotification);
            addAndMakeVisible (tab);
        }

        // The item IDs start at 1, so ID 2 below selects "Blackman-Harris".
        combo.addItemList ({ "Hann", "Blackman-Harris", "Flat top" }, 1);
        combo.setSelectedId (2, juce::dontSendNotification);

        for (auto* s : { &bar, &barLow })
        {
            s->setSliderStyle (juce::Slider::LinearBar);
            // Both bars share this range; barLow is set to -30, the bottom of the range, for the
            // "at its minimum" caption.
            s->setRange (-30.0, 30.0, 0.1);
            s->setTextValueSuffix (" dB");
        }
        bar.setValue (6.0, juce::dontSendNotification);
        barLow.setValue (-30.0, juce::dontSendNotification);

        knob.setSliderStyle (juce::Slider::Rotary);
        // The knob is drawn without a value box, so only the rotary shape shows.
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.62, juce::dontSendNotification);

        // Last, so every child (the bar sliders' text boxes included) is rebuilt by this look-and-feel.
        lf.applyThemeColours();
        // Set on the parent, so every child that has no look-and-feel of its own uses lf.
        setLookAndFeel (&lf);
    }

    // lf is a member and is destroyed before the Component base, so the reference to it is cleared
    // here first.
    ~WidgetShowcase() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (CurrentTheme::background);
        g.setColour (CurrentTheme::dim);
        g.setFont (viewFont (11.0f));
        // Each caption is drawn at the bottom left of its own 14-pixel box, which resized() places
        // just above its widget.
        for (const auto& [text, area] : captions)
            g.drawText (text, area, juce::Justification::bottomLeft, true);
    }

    void resized() override
    {
        captions.clear();
        // The box runs from y-16 to y-2, so a caption given y=28 fills rows 12..26 and sits 2
        // pixels above a widget at y=30.
        auto caption = [this] (const juce::String& text, int x, int y) { captions.push_back ({ text, { x, y - 16, 200, 14 } }); };

        caption ("gear, gear hover", 16, 28);
        gear.setBounds (16, 30, 28, 28);
        gearHover.setBounds (52, 30, 28, 28);

        caption ("toggle on, off, hover, 30x12", 110, 28);
        toggleOn.setBounds (110, 32, 48, 24);
        toggleOff.setBounds (162, 32, 48, 24);
        toggleHover.setBounds (214, 32, 48, 24);
        // The 12-pixel switch is centred in the 24-pixel row of the larger ones: 32 + (24 - 12) /
        // 2 = 38.
        toggleSmall.setBounds (266, 38, 30, 12);

        caption ("segments (SIDE selected)", 320, 28);
        segments.setBounds (320, 33, 230, 22);

        caption ("buttons: off, off hover, on, on pressed", 16, 90);
        buttonOff.setBounds (16, 92, 80, 26);
        buttonHover.setBounds (104, 92, 80, 26);
        buttonOn.setBounds (192, 92, 80, 26);
        buttonOnDown.setBounds (280, 92, 80, 26);

        caption ("tab row (connected)", 16, 146);
        // Five 64-pixel tabs from x=16 end at x=336, touching each other, as the connected edges
        // expect.
        for (int i = 0; i < tabs.size(); ++i)
            tabs[i]->setBounds (16 + i * 64, 148, 64, 24);

        caption ("combo box", 376, 90);
        combo.setBounds (376, 92, 174, 26);

        caption ("bar slider, at its minimum", 376, 146);
        bar.setBounds (376, 148, 174, 22);
        // The second bar is drawn 28 pixels below the first, under the same caption.
        barLow.setBounds (376, 176, 174, 22);

        caption ("knob", 16, 202);
        knob.setBounds (16, 204, 64, 64);

        caption ("splitters", 110, 202);
        splitV.setBounds (110, 204, 6, 64);
        // The horizontal splitter is centred on the vertical one's height: 204 + 64/2 - 6/2 = 233.
        splitH.setBounds (130, 233, 200, 6);
    }

private:
    OrvantLookAndFeel lf;
    GearButton gear;
    HoverGear gearHover;
    ToggleSwitch toggleOn, toggleOff, toggleSmall;
    HoverToggle toggleHover;
    SegmentControl segments;
    SplitterBar splitV { 1 }, splitH { 0 };
    juce::TextButton buttonOff { "Reset" };
    HoverTextButton buttonHover { "Capture", false };
    juce::TextButton buttonOn { "Freeze" };
    HoverTextButton buttonOnDown { "Hold", true };
    juce::OwnedArray<juce::TextButton> tabs;
    juce::ComboBox combo;
    juce::Slider bar, barLow, knob;
    // Cleared and refilled on every resize, so the captions follow the current layout.
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
};

// The processor is not used, and update() does nothing, so every frame draws the same still
// showcase.
struct WidgetsTarget : RenderTarget
{
    juce::Component& component() override { return showcase; }
    void update() override {}
    WidgetShowcase showcase;
};

// The default size encloses the layout with a 16-pixel margin: the combo box ends at 376+174=550,
// giving a width of 566, and the knob ends at 204+64=268, giving a height of 284.
ViewRegistration widgetsView ("widgets", 566, 284, [] (OrvantAudioProcessor&)
                              { return std::make_unique<WidgetsTarget>(); });
} // namespace
