#pragma once

// Checks a built settings page row by row against a table: kind, label, control type, and for every
// bound row that the control and its parameter follow each other both ways. Button rows are clicked
// through the button's own mouse-up path. Parameters are put back to their values afterwards.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "editor/settings/SettingsPanel.h"
#include "editor/widgets/ToggleSwitch.h"
#include "tools/orvanta-render/SyntheticMouse.h"

namespace settingscheck
{
enum class Kind
{
    toggle,
    slider,
    choice,
    button,
    section
};

struct ExpectedRow
{
    Kind kind;
    juce::String label;  // as passed to the builder (sections are shown upper-cased)
    juce::String target; // parameter id, or the button's text
    juce::StringArray items {};
};

// A click as the user makes it: pressed, then released over the button.
inline void click (juce::Button& b)
{
    b.setState (juce::Button::buttonDown);
    static_cast<juce::Component&> (b).mouseUp (syntheticMouseEvent (b, b.getLocalBounds().getCentre().toFloat()));
}

inline juce::RangedAudioParameter& parameter (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* p = state.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    return *p;
}

inline float plain (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }
inline void setPlainValue (juce::RangedAudioParameter& p, float v) { p.setValueNotifyingHost (p.convertTo0to1 (v)); }

// Two legal values of a parameter that differ from each other (a quarter and three quarters of the way).
inline std::pair<float, float> twoValues (juce::RangedAudioParameter& p)
{
    const auto& r = p.getNormalisableRange();
    return { r.snapToLegalValue (r.convertFrom0to1 (0.25f)), r.snapToLegalValue (r.convertFrom0to1 (0.75f)) };
}

inline void checkChoice (juce::ComboBox& box, juce::RangedAudioParameter& p, const juce::StringArray& items)
{
    ASSERT_EQ (box.getNumItems(), items.size());
    for (int i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (box.getItemText (i), items[i]);
        EXPECT_EQ (box.getItemId (i), i + 1);
    }
    for (int i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE ("item " + juce::String (i));
        box.setSelectedItemIndex (i, juce::sendNotificationSync);
        EXPECT_NEAR (plain (p), (float) i, 1.0e-4f) << "control -> parameter";
    }
    for (int i = items.size(); --i >= 0;)
    {
        SCOPED_TRACE ("item " + juce::String (i));
        setPlainValue (p, (float) i);
        EXPECT_EQ (box.getSelectedItemIndex(), i) << "parameter -> control";
    }
}

inline void checkSlider (juce::Slider& slider, juce::RangedAudioParameter& p)
{
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearBar);
    const auto [a, b] = twoValues (p);
    const auto tolerance = 1.0e-4f * juce::jmax (1.0f, std::abs (p.getNormalisableRange().end));
    slider.setValue (a, juce::sendNotificationSync);
    EXPECT_NEAR (plain (p), a, tolerance) << "control -> parameter";
    setPlainValue (p, b);
    EXPECT_NEAR ((float) slider.getValue(), b, tolerance) << "parameter -> control";
}

inline void checkToggle (ToggleSwitch& toggle, juce::RangedAudioParameter& p)
{
    EXPECT_TRUE (toggle.getClickingTogglesState());
    const bool before = plain (p) > 0.5f;
    EXPECT_EQ (toggle.getToggleState(), before);
    click (toggle);
    EXPECT_EQ (plain (p) > 0.5f, ! before) << "control -> parameter";
    setPlainValue (p, before ? 1.0f : 0.0f);
    EXPECT_EQ (toggle.getToggleState(), before) << "parameter -> control";
}

// afterButtonClick (row index) runs right after each button row was clicked, to check its action.
inline void expectRows (SettingsPanel& panel, juce::AudioProcessorValueTreeState& state,
                        const std::vector<ExpectedRow>& expected,
                        const std::function<void (int)>& afterButtonClick = {})
{
    const auto& rows = panel.getRows();
    ASSERT_EQ (rows.size(), (int) expected.size());
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& e = expected[(size_t) i];
        auto& row = *rows[i];
        SCOPED_TRACE ("row " + juce::String (i + 1) + " \"" + e.label + "\"");

        EXPECT_EQ (row.isSection, e.kind == Kind::section);
        EXPECT_EQ (row.isToggle, e.kind == Kind::toggle);
        EXPECT_EQ (row.height, e.kind == Kind::section ? 30 : 34);
        EXPECT_EQ (row.label->getText(), e.kind == Kind::section ? e.label.toUpperCase() : e.label);

        if (e.kind == Kind::section)
        {
            EXPECT_EQ (row.control, nullptr);
            continue;
        }
        ASSERT_NE (row.control, nullptr);
        EXPECT_TRUE (row.control->isVisible());
        EXPECT_EQ (row.control->getParentComponent(), &panel);

        if (e.kind == Kind::button)
        {
            auto* button = dynamic_cast<juce::TextButton*> (row.control.get());
            ASSERT_NE (button, nullptr);
            EXPECT_EQ (button->getButtonText(), e.target);
            ASSERT_TRUE (button->onClick != nullptr);
            click (*button);
            if (afterButtonClick)
                afterButtonClick (i);
            continue;
        }

        auto& p = parameter (state, e.target);
        const float original = plain (p);
        if (e.kind == Kind::choice)
        {
            auto* box = dynamic_cast<juce::ComboBox*> (row.control.get());
            ASSERT_NE (box, nullptr);
            checkChoice (*box, p, e.items);
        }
        else if (e.kind == Kind::slider)
        {
            auto* slider = dynamic_cast<juce::Slider*> (row.control.get());
            ASSERT_NE (slider, nullptr);
            checkSlider (*slider, p);
        }
        else
        {
            auto* toggle = dynamic_cast<ToggleSwitch*> (row.control.get());
            ASSERT_NE (toggle, nullptr);
            checkToggle (*toggle, p);
        }
        setPlainValue (p, original);
    }
}
} // namespace settingscheck
