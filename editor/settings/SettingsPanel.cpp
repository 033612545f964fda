/*
 * Builds a settings page row by row: each add call appends a Row with a label and, for a choice,
 * slider, toggle or button, a control, with parameter controls bound through attachments the panel
 * owns. finishLayout sizes the panel to the sum of row heights plus a margin above and below.
 * resized then stacks the rows from the top margin in that order, and paint draws a rule under
 * each section heading at the same positions.
 */
#include "editor/settings/SettingsPanel.h"

#include "editor/widgets/ToggleSwitch.h"
#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

namespace
{
constexpr int margin = 12;
constexpr int sectionHeight = 30;

} // namespace

SettingsPanel::SettingsPanel (juce::AudioProcessorValueTreeState& state) : apvts (state) {}

SettingsPanel::~SettingsPanel()
{
    // Attachments detach from their controls, so they go first, each array last-added first.
    buttonAttachments.clear();
    comboAttachments.clear();
    sliderAttachments.clear();
    // Rows go last: deleting them deletes the labels and controls, which no attachment refers to
    // any more.
    rows.clear();
}

SettingsPanel::Row& SettingsPanel::addRow (const juce::String& labelText)
{
    auto* row = rows.add (new Row());
    row->label = std::make_unique<juce::Label> (juce::String(), labelText);
    row->label->setFont (viewFont (12.5f));
    applyLabelColour (*row);
    addAndMakeVisible (*row->label);
    return *row;
}

SettingsPanel& SettingsPanel::addChoice (const juce::String& label, const juce::String& paramId,
                                         const juce::StringArray& items)
{
    auto& row = addRow (label);
    auto box = std::make_unique<juce::ComboBox>();
    // Item IDs start at 1, as ID 0 means no selection to a combo box; the attachment maps the
    // parameter's choice index onto these items.
    box->addItemList (items, 1);
    addAndMakeVisible (*box);
    comboAttachments.add (new juce::AudioProcessorValueTreeState::ComboBoxAttachment (apvts, paramId, *box));
    row.control = std::move (box);
    return *this;
}

SettingsPanel& SettingsPanel::addSlider (const juce::String& label, const juce::String& paramId)
{
    auto& row = addRow (label);
    // The framework's bar style lays its own text box over the whole bar; the look-and-feel hides that
    // box's text and outline (the value is drawn once, with the bar) but keeps it for typing a value.
    auto slider = std::make_unique<juce::Slider>();
    slider->setSliderStyle (juce::Slider::LinearBar);
    addAndMakeVisible (*slider);
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (apvts, paramId, *slider));
    row.control = std::move (slider);
    return *this;
}

SettingsPanel& SettingsPanel::addToggle (const juce::String& label, const juce::String& paramId)
{
    auto& row = addRow (label);
    // isToggle makes resized give the control a small switch box instead of the full control
    // column.
    row.isToggle = true;
    auto toggle = std::make_unique<ToggleSwitch>();
    // Clicking flips the toggle state, which the attachment turns into the parameter's value.
    toggle->setClickingTogglesState (true);
    addAndMakeVisible (*toggle);
    buttonAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (apvts, paramId, *toggle));
    row.control = std::move (toggle);
    return *this;
}

SettingsPanel& SettingsPanel::addButton (const juce::String& label, const juce::String& buttonText,
                                         std::function<void()> onClick)
{
    auto& row = addRow (label);
    auto button = std::make_unique<juce::TextButton> (buttonText);
    button->onClick = std::move (onClick);
    addAndMakeVisible (*button);
    row.control = std::move (button);
    return *this;
}

SettingsPanel& SettingsPanel::addSection (const juce::String& title)
{
    auto& row = addRow (title.toUpperCase());
    row.isSection = true;
    row.height = sectionHeight;
    row.label->setFont (viewFont (10.5f, true));
    // Applied again because addRow coloured the label as a plain row before isSection was set.
    applyLabelColour (row);
    return *this;
}

void SettingsPanel::applyLabelColour (Row& row)
{
    row.label->setColour (juce::Label::textColourId, row.isSection ? CurrentTheme::dim : CurrentTheme::text);
}

void SettingsPanel::lookAndFeelChanged()
{
    for (auto* row : rows)
        applyLabelColour (*row);
}

SettingsPanel& SettingsPanel::finishLayout()
{
    // Example: two sections and three plain rows give 2 * 12 + 2 * 30 + 3 * 34 = 186 px high,
    // always 272 wide.
    int h = 2 * margin;
    for (auto* r : rows)
        h += r->height;
    setSize (pageWidth, h);
    return *this;
}

void SettingsPanel::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    // A faint white wash: alpha 11 at the top, fading to 0 at 45 % of the height.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 11), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f, 0.45f * h,
                                             false));
    g.fillAll();

    g.setColour (CurrentTheme::line.withAlpha ((juce::uint8) 140));
    int y = margin;
    for (auto* r : rows)
    {
        // The rule sits 5 px above the section row's bottom, and is skipped when the panel is no
        // wider than two margins (24 px).
        if (r->isSection && getWidth() - margin > margin)
            g.fillRect (margin, y + r->height - 5, getWidth() - 2 * margin, 1);
        y += r->height;
    }
}

void SettingsPanel::resized()
{
    int y = margin;
    for (auto* r : rows)
    {
        const int h = r->height;
        if (r->isSection)
        {
            // The heading is at most 16 px high and ends 6 px above the row's bottom: in a 30 px
            // section it spans y + 8 to y + 24.
            const int s = juce::jmin (h - 6, 16);
            r->label->setBounds (margin, y + (h - 6) - s, 248, s);
        }
        else
        {
            r->label->setBounds (margin, y, 130, h - 6);
            if (r->control != nullptr)
            {
                // Toggles are 44 x 20, centred in the row less 6 px: a default 34 px row places
                // them 4 px below its top.
                if (r->isToggle)
                    r->control->setBounds (144, y + (h - 26) / 2, 44, 20);
                else
                    r->control->setBounds (142, y, 118, h - 6);
            }
        }
        y += h;
    }
}
