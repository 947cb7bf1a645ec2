/*
 * Builds the controls of the settings menu and passes the user's choices on. Voice limit and
 * multicore changes go straight to the processor, whereas save, load, keyboard and size choices
 * leave through callbacks that the owner sets. State pushed in from outside is set without
 * notification, so it does not echo back through those callbacks. resized() takes its rectangles
 * from layoutSettingsPanel and keeps the title boxes for paint().
 */
#include "ui/editor/menu/GlobalSettingsPanel.h"

#include "processor/PluginProcessor.h"
#include "processor/persistence/UserSettings.h"
#include "ui/editor/menu/SettingsMenuModel.h"
#include "ui/foundation/MenuAfterPress.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/OX4LookAndFeel.h"

GlobalSettingsPanel::GlobalSettingsPanel (OrvexSynthAudioProcessor& p) : processor (p)
{
    save.setTooltip ("Click: Save preset  |  Right-click: Export to file");
    load.setTooltip ("Click: Load preset  |  Right-click: Import from file");
    save.onClick = [this] { runAndDismiss (onSave); };
    load.onClick = [this] { runAndDismiss (onLoad); };
    // The panel listens to both buttons so that its own mouseDown() can offer export and import on
    // a right-click.
    save.addMouseListener (this, false);
    load.addMouseListener (this, false);
    presentMenu = [] (const juce::PopupMenu& menu, juce::Component& target)
    {
        showMenuAfterPress (menu, juce::PopupMenu::Options().withTargetComponent (&target));
    };

    setupLedToggle (keyboard, "Keyboard");
    keyboard.setClickingTogglesState (true);
    keyboard.setTooltip ("Show the on-screen keyboard (the window shrinks when off)");
    keyboard.setToggleState (getShowKeyboardSetting(), juce::dontSendNotification);
    // The toggle has already flipped when onClick runs, so getToggleState() gives the new state.
    keyboard.onClick = [this]
    {
        if (onKeyboardChanged)
            onKeyboardChanged (keyboard.getToggleState());
    };

    for (auto* label : { &sizeLabel, &voicesLabel })
    {
        label->setFont (makeRegularFont (10.0f));
        label->setJustificationType (juce::Justification::centredLeft);
    }
    sizeLabel.setText ("Size", juce::dontSendNotification);
    sizeLabel.setTooltip ("Window size (100% = default). You can also drag the bottom-right corner of the window.");
    const auto& sizes = settingsSizeChoices();
    // Item ids are the list index plus one, since a combo box uses id 0 for "nothing selected".
    for (size_t i = 0; i < sizes.size(); ++i)
        sizeCombo.addItem (juce::String (sizes[i]) + "%", (int) i + 1);
    // A starting value only; setSizeChoices() replaces it with the size in use.
    sizeCombo.setSelectedId (1, juce::dontSendNotification);
    sizeCombo.onChange = [this]
    {
        // The id is 0 while the box shows a size outside the list as plain text, so it is checked
        // before it becomes an index.
        const int id = sizeCombo.getSelectedId();
        if (id >= 1 && id <= (int) settingsSizeChoices().size() && onSizeChosen)
            onSizeChosen (settingsSizeChoices()[(size_t) id - 1]);
    };

    for (const auto& row : getSettingsPanelRows())
        params.push_back (std::make_unique<ParamControl> (processor, row.paramId, row.caption));

    voicesLabel.setText ("Max Voices", juce::dontSendNotification);
    voicesLabel.setTooltip ("Total voices across all 16 parts (saved with the project, not with a preset)");
    for (const int voices : settingsVoiceChoices())
        voicesCombo.addItem (juce::String (voices), voicesCombo.getNumItems() + 1);
    // A limit that is not in the list gives item 0, which leaves the box without a selection and
    // the processor's limit as it is.
    voicesCombo.setSelectedId (settingsVoiceItemFor (processor.getMaxVoices()), juce::dontSendNotification);
    voicesCombo.onChange = [this]
    {
        if (const int voices = settingsVoiceLimitOf (voicesCombo.getSelectedId()); voices > 0)
            processor.setMaxVoices (voices);
    };

    setupLedToggle (multicore, "Multicore");
    multicore.setClickingTogglesState (true);
    multicore.setTooltip ("Spread the parts over several CPU cores when many play at once (this computer only, not saved with the project)");
    multicore.setToggleState (processor.isMulticore(), juce::dontSendNotification);
    multicore.onClick = [this]
    {
        // Applied to the running processor and also written to the user settings, as the project
        // does not carry it.
        const bool on = multicore.getToggleState();
        processor.setMulticore (on);
        setMulticoreSetting (on);
    };

    for (auto* c : std::initializer_list<juce::Component*> { &save, &load, &keyboard, &sizeLabel, &sizeCombo, &voicesLabel,
                                                               &voicesCombo, &multicore })
        addAndMakeVisible (c);
    for (auto& control : params)
        addAndMakeVisible (*control);
    // Each parameter takes a 30 pixel row and a 4 pixel gap. The 270 is the 10 pixel top margin,
    // 246 for the fixed rows and 14 below them; three parameters give 372. Change it together with
    // the bands in layoutSettingsPanel.
    setSize (220, 34 * (int) params.size() + 270);
}

GlobalSettingsPanel::~GlobalSettingsPanel()
{
    save.removeMouseListener (this);
    load.removeMouseListener (this);
}

void GlobalSettingsPanel::setKeyboardShown (bool shown)
{
    keyboard.setToggleState (shown, juce::dontSendNotification);
}

void GlobalSettingsPanel::setSizeChoices (int fitPercent, int uiScalePercent)
{
    const auto& sizes = settingsSizeChoices();
    for (size_t i = 0; i < sizes.size(); ++i)
        sizeCombo.setItemEnabled ((int) i + 1, settingsSizeItemEnabled (sizes[i], fitPercent));
    // The size in use is the smaller of the two percentages. A fit of 130 with a chosen 150
    // enables 100 and 125 and shows "130%" as text; a fit of 200 with a chosen 125 selects the
    // second item.
    const int item = settingsSizeItemFor (fitPercent, uiScalePercent);
    if (item > 0)
        sizeCombo.setSelectedId (item, juce::dontSendNotification);
    else
        sizeCombo.setText (juce::String (juce::jmin (fitPercent, uiScalePercent)) + "%", juce::dontSendNotification);
}

void GlobalSettingsPanel::runAndDismiss (const std::function<void()>& callback)
{
    // The callback runs first and must leave this panel alive, because the search for the call-out
    // starts from it afterwards. Outside a call-out nothing is dismissed.
    if (callback)
        callback();
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void GlobalSettingsPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;
    // The panel's own clicks arrive here as well, so the source is matched to a button. Without a
    // callback for that button no menu appears.
    const bool fromSave = e.eventComponent == &save && onExport;
    const bool fromLoad = e.eventComponent == &load && onImport;
    if (! fromSave && ! fromLoad)
        return;
    // The panel can be gone by the time an item is picked, hence the weak reference. The callback
    // is read from the panel at that moment, not when the menu opens.
    juce::WeakReference<GlobalSettingsPanel> weak (this);
    juce::PopupMenu menu;
    menu.addItem (fromSave ? "Export preset to file..." : "Import preset from file...", [weak, fromSave]
    {
        if (auto* panel = weak.get())
            panel->runAndDismiss (fromSave ? panel->onExport : panel->onImport);
    });
    presentMenu (menu, fromSave ? static_cast<juce::Component&> (save) : static_cast<juce::Component&> (load));
}

void GlobalSettingsPanel::resized()
{
    const auto layout = layoutSettingsPanel (getWidth(), getHeight(), (int) params.size(), captionButtonWidth ("KEYBOARD"),
                                             captionButtonWidth ("MULTICORE"));
    for (int i = 0; i < 4; ++i)
        titleBoxes[i] = layout.titles[i];
    save.setBounds (layout.save);
    load.setBounds (layout.load);
    keyboard.setBounds (layout.keyboard);
    sizeLabel.setBounds (layout.sizeLabel);
    sizeCombo.setBounds (layout.sizeCombo);
    // The layout holds one rectangle per parameter, in the order of params, because it was given
    // that count.
    for (size_t i = 0; i < params.size(); ++i)
        params[i]->setBounds (layout.params[i]);
    voicesLabel.setBounds (layout.voicesLabel);
    voicesCombo.setBounds (layout.voicesCombo);
    multicore.setBounds (layout.multicore);
}

void GlobalSettingsPanel::paint (juce::Graphics& g)
{
    g.setFont (makeCaptionFont());
    for (int i = 0; i < 4; ++i)
    {
        const auto& box = titleBoxes[i];
        // A panel too short for its rows gets title boxes of no height, which are skipped.
        if (box.isEmpty())
            continue;
        g.setColour (juce::Colour (0xfff3f6f9));
        g.drawText (juce::String (kTitles[i]).toUpperCase(), box, juce::Justification::centredLeft, false);
        g.setColour (juce::Colour (0xa6000000));
        // A dark line with a faint light one right below it makes an engraved rule. In a box from
        // y = 10 to 26 they sit at 24 and 25.
        g.fillRect (box.getX(), box.getBottom() - 2, box.getWidth(), 1);
        g.setColour (juce::Colour (0x14ffffff));
        g.fillRect (box.getX(), box.getBottom() - 1, box.getWidth(), 1);
    }
}
