#pragma once

#include "processor/editing/PresetDialogViewState.h"
#include "processor/persistence/PresetLibrary.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The "LOAD PRESET" browser: search, favourites, category chips, the list of the library with its
// badges, favourite marking and deleting of user presets. It lives in a floating window of its
// own; the owner connects the callbacks and closes it on onClose and after onLoad.
class LoadPresetDialog : public juce::Component,
                         private juce::ListBoxModel,
                         private juce::TextEditor::Listener
{
public:
    static constexpr int kRowHeight = 38;
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 580;
    // The title painted at the top, and the dialog's name (its window's title).
    static constexpr const char* kTitle = "LOAD PRESET";

    explicit LoadPresetDialog (juce::String presetsRoot);
    ~LoadPresetDialog() override;

    std::function<void (const juce::File&)> onLoad;
    std::function<void (const juce::File&, bool)> onFavouriteChanged;
    std::function<void (const juce::File&)> onDeleted;
    std::function<void()> onClose;

    // Shows a pop-up menu of the dialog and calls back with the chosen item (0 when dismissed).
    // Tests put a presenter of their own here; by default the menu is shown beside the list once
    // the press that asked for it has been handled (showMenuAfterPress).
    std::function<void (const juce::PopupMenu&, std::function<void (int)>)> presentMenu;

    // Starts listening for presses outside the dialog (posted, so the opening press does not count).
    void listenForOutsidePresses();

    PresetDialogViewState captureViewState() const;
    void restoreViewState (const PresetDialogViewState& state);
    // Marks the preset the edited part holds and scrolls it to the middle of the list.
    void setLoadedPreset (const juce::File& file, const juce::String& name);

    void rescan();
    void rebuildCategoryChips();
    void applyFilter();
    // Posts the close request; onClose runs when it is delivered and the dialog still exists.
    void close();

    // A press seen anywhere on the desktop: one outside the dialog (and not on its own pop-up
    // menu) closes it.
    void handleDesktopPress (juce::Component* pressed);

    // Test access.
    const juce::Array<PresetLibraryEntry>& getEntries() const noexcept { return entries; }
    const juce::Array<int>& getShownRows() const noexcept { return filtered; }
    juce::TextEditor& getSearchField() noexcept { return search; }
    juce::ListBox& getList() noexcept { return list; }
    juce::ToggleButton& getFavouritesToggle() noexcept { return favouritesOnly; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    const std::vector<std::unique_ptr<juce::ToggleButton>>& getChips() const noexcept { return categoryChips; }
    // The click handling of a row at x (list coordinates), with the list's own selection done.
    void clickRow (int row, int x);
    bool isMenuOpen() const noexcept { return menuOpen; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    class DesktopPressListener;

    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    // juce::TextEditor::Listener
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}

    void loadRow (int row);
    void deletePreset (const juce::File& file);
    void afterLibraryChanged();
    juce::String activeChip() const;

    const juce::String presetsRoot;
    OX4LookAndFeel lookAndFeel;
    juce::Array<PresetLibraryEntry> entries;
    juce::Array<int> filtered;
    juce::StringArray duplicateNames;
    juce::TextEditor search;
    juce::ListBox list;
    PopupSafeMouse<juce::TextButton> closeButton { "Close" };
    PopupSafeMouse<juce::ToggleButton> favouritesOnly;
    std::vector<std::unique_ptr<juce::ToggleButton>> categoryChips;
    juce::File loadedPresetFile;
    juce::String loadedPresetName;
    int hoverRow = -1;
    bool dragging = false;
    juce::Point<int> dragOffset;
    bool menuOpen = false;
    std::unique_ptr<DesktopPressListener> desktopListener;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoadPresetDialog)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadPresetDialog)
};
