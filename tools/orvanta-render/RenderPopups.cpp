// The editor's pop-ups as the user sees them: the editor at the top left of a stand-in desktop and the
// pop-up placed where the window system would put it, pointing at the gear.
//
//   settings-spec, settings-scope, settings-gonio, settings-levels, settings-main: the settings call-out
//   colour-picker: the settings call-out on MAIN with the flat-colour call-out over it
//   guide: the quick guide's call-out at the "?" button, over the views
//   preset-menu: the preset pop-up menu at the gear
//   save-dialog: the "Save Preset" dialog (needs an X display: tests/support/with-x-display.sh)
//
// The compact strip: --set uiCompact=1 --size 1920x1000. The standalone's MAIN page: --standalone.
#include <iostream>

#include "ViewRegistry.h"
#include "editor/HelpPanel.h"
#include "editor/OrvantAudioProcessorEditor.h"
#include "editor/settings/SettingsTabs.h"

namespace
{
enum class Popup
{
    settings,
    colourPicker,
    guide,
    presetMenu,
    saveDialog
};

struct Desk : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3f4a)); }
};

struct PopupTarget : RenderTarget
{
    PopupTarget (OrvantAudioProcessor& p, Popup kind, int tab) : editor (p), popup (kind), page (tab)
    {
        editor.tickClock = [this] { return nowMs += 16.0; };
        desk.addAndMakeVisible (editor);
    }

    ~PopupTarget() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        boxes.clear();
        if (dialog != nullptr)
            dialog->setLookAndFeel (nullptr);
        dialog.reset();
    }

    juce::Component& component() override { return desk; }

    void update() override
    {
        editor.frameTick();
        if (! placed && desk.getWidth() > 0)
            place();
    }

    // Once the desk has its size: the editor as its window shows it, then the pop-up.
    void place()
    {
        placed = true;
        if (editor.compact)
            editor.setBounds (0, 0, desk.getWidth(), OrvantAudioProcessorEditor::stripHeight);
        const auto gear = editor.gearButton.getBounds() + editor.getPosition();

        switch (popup)
        {
            case Popup::settings:
                openCallOut (tabs (page), gear);
                break;
            case Popup::colourPicker:
                openCallOut (tabs (4), gear);
                openCallOut (editor.createColourSelector(), gear);
                break;
            case Popup::guide:
                openCallOut (std::make_unique<HelpPanel>(), editor.helpButton.getBounds() + editor.getPosition());
                break;
            case Popup::presetMenu:
                if (! haveDisplay())
                    break;
                editor.createPresetMenu().showMenuAsync (
                    juce::PopupMenu::Options().withTargetComponent (&editor.gearButton).withParentComponent (&desk));
                break;
            case Popup::saveDialog:
                if (! haveDisplay())
                    break;
                dialog = editor.createSaveDialog();
                desk.addAndMakeVisible (*dialog);
                dialog->setCentrePosition (desk.getLocalBounds().getCentre());
                break;
        }
    }

    // Menus and dialogs measure themselves against a real screen.
    static bool haveDisplay()
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
            return true;
        std::cerr << "orvanta-render: this pop-up needs an X display (tests/support/with-x-display.sh); "
                     "drawing the editor alone\n";
        return false;
    }

    std::unique_ptr<juce::Component> tabs (int tab)
    {
        auto t = editor.createSettingsTabs();
        t->selectTab (tab);
        return t;
    }

    void openCallOut (std::unique_ptr<juce::Component> content, juce::Rectangle<int> gear)
    {
        auto& c = *contents.emplace_back (std::move (content));
        auto& box = *boxes.emplace_back (std::make_unique<juce::CallOutBox> (c, gear, &desk));
        box.setLookAndFeel (&editor.lookAndFeel);
        box.updatePosition (gear, desk.getLocalBounds());
    }

    double nowMs = 0.0;
    Desk desk;
    OrvantAudioProcessorEditor editor;
    Popup popup;
    int page;
    bool placed = false;
    std::vector<std::unique_ptr<juce::Component>> contents;
    std::vector<std::unique_ptr<juce::CallOutBox>> boxes; // declared after their contents: they go first
    std::unique_ptr<juce::AlertWindow> dialog;
};

RenderFactory popupFactory (Popup kind, int tab = 0)
{
    return [kind, tab] (OrvantAudioProcessor& p) { return std::make_unique<PopupTarget> (p, kind, tab); };
}

ViewRegistration settingsSpec ("settings-spec", 1400, 1000, popupFactory (Popup::settings, 0));
ViewRegistration settingsScope ("settings-scope", 1400, 1000, popupFactory (Popup::settings, 1));
ViewRegistration settingsGonio ("settings-gonio", 1400, 1000, popupFactory (Popup::settings, 2));
ViewRegistration settingsLevels ("settings-levels", 1400, 1000, popupFactory (Popup::settings, 3));
ViewRegistration settingsMain ("settings-main", 1400, 1000, popupFactory (Popup::settings, 4));
ViewRegistration colourPicker ("colour-picker", 1400, 1000, popupFactory (Popup::colourPicker));
ViewRegistration guide ("guide", 1400, 1000, popupFactory (Popup::guide));
ViewRegistration presetMenu ("preset-menu", 1400, 1000, popupFactory (Popup::presetMenu));
ViewRegistration saveDialog ("save-dialog", 1400, 1000, popupFactory (Popup::saveDialog));
} // namespace
