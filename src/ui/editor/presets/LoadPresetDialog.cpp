/*
 * Shows a searchable preset list and hands the chosen file to its owner through callbacks.
 * scanPresetLibrary fills entries, and applyFilter turns the search text, the category chip and
 * the favourites switch into filtered, a list of indices into entries that painting, clicking and
 * loading all go through. A new scan therefore has to be followed by a new filter pass before rows
 * are used again. Favourite changes and deletions run through afterLibraryChanged, which does
 * these steps in order. Closing is requested through onClose; the dialog does not delete itself.
 */
#include "ui/editor/presets/LoadPresetDialog.h"

#include "processor/persistence/PresetFiles.h"
#include "ui/editor/presets/PresetBrowserModel.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/MenuAfterPress.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kAccent = 0xff9ccbf0;
constexpr juce::uint32 kMainText = 0xfff3f6f9;
constexpr juce::uint32 kSecondaryText = 0xffaeb6c1;

juce::Font badgeFont()
{
    auto font = makeBoldFont (10.0f);
    font.setExtraKerningFactor (0.07f);
    return font;
}

// Ten points 36 degrees apart alternate between radius 7 and 3.15, giving five tips. The quarter
// turn taken off the angle puts the first tip straight up, at (cx, cy - 7).
juce::Path starPath (float cx, float cy)
{
    juce::Path star;
    for (int i = 0; i < 10; ++i)
    {
        const float angle = (float) i * juce::MathConstants<float>::twoPi / 10.0f - juce::MathConstants<float>::halfPi;
        const float radius = (i % 2 == 0) ? 7.0f : 3.15f;
        const juce::Point<float> p (cx + radius * std::cos (angle), cy + radius * std::sin (angle));
        if (i == 0)
            star.startNewSubPath (p);
        else
            star.lineTo (p);
    }
    star.closeSubPath();
    return star;
}
} // namespace

// Hears every press on the desktop while the dialog is open.
class LoadPresetDialog::DesktopPressListener : public juce::MouseListener
{
public:
    // Registration lasts exactly as long as the object, so resetting desktopListener is enough to
    // stop listening.
    explicit DesktopPressListener (LoadPresetDialog& d) : dialog (d) { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~DesktopPressListener() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
    void mouseDown (const juce::MouseEvent& e) override { dialog.handleDesktopPress (e.eventComponent); }

private:
    LoadPresetDialog& dialog;
};

// The steps build on each other: the scan gives the chips their captions, applyFilter reads the
// chips, and setSize comes last because resized measures them.
LoadPresetDialog::LoadPresetDialog (juce::String root) : presetsRoot (std::move (root))
{
    setName (kTitle);
    setLookAndFeel (&lookAndFeel);
    setOpaque (false);
    entries = scanPresetLibrary (presetsRoot);
    duplicateNames = duplicatePresetNames (entries);

    search.setTextToShowWhenEmpty ("Search name / prompt / tag...", juce::Colour (kSecondaryText));
    search.setFont (makeRegularFont (14.0f));
    search.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff13161a));
    search.addListener (this);
    addAndMakeVisible (search);

    list.setModel (this);
    list.setRowHeight (kRowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    // With true, events from the list's nested row components arrive here as well. The mouse
    // handlers below therefore check eventComponent before they trust the coordinates.
    list.addMouseListener (this, true);
    addAndMakeVisible (list);

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);
    setupLedToggle (favouritesOnly, "Favourites only");
    favouritesOnly.setClickingTogglesState (true);
    favouritesOnly.onClick = [this] { applyFilter(); };
    addAndMakeVisible (favouritesOnly);

    // Kept as a replaceable function, so clickRow does not depend on how the menu is shown, only
    // on done being called with the result.
    presentMenu = [this] (const juce::PopupMenu& menu, std::function<void (int)> done)
    {
        showMenuAfterPress (menu, juce::PopupMenu::Options().withTargetComponent (&list), std::move (done));
    };

    rebuildCategoryChips();
    applyFilter();
    setSize (kWidth, kHeight);
}

// The desktop listener goes first so that no press reaches a half-destroyed dialog. The list and
// the component then let go of the model and the look-and-feel they point to.
LoadPresetDialog::~LoadPresetDialog()
{
    desktopListener.reset();
    categoryChips.clear();
    list.setModel (nullptr);
    setLookAndFeel (nullptr);
}

// Registration waits for a later message, so a press being handled at the time of the call, such
// as the one that opened the dialog, is not taken for an outside press. The weak reference covers
// a dialog deleted in between, and a second call keeps the existing listener.
void LoadPresetDialog::listenForOutsidePresses()
{
    juce::WeakReference<LoadPresetDialog> weak (this);
    juce::MessageManager::callAsync ([weak]
    {
        if (auto* dialog = weak.get(); dialog != nullptr && dialog->desktopListener == nullptr)
            dialog->desktopListener = std::make_unique<DesktopPressListener> (*dialog);
    });
}

void LoadPresetDialog::handleDesktopPress (juce::Component* pressed)
{
    // The delete item's pop-up menu is a window of its own: a press on it is not outside.
    if (menuOpen || pressed == nullptr || pressed == this || isParentOf (pressed))
        return;
    close();
}

// onClose may delete the dialog, so it runs from a later message, once the mouse, key or text
// callback that asked for it has returned. If the dialog is gone by then, nothing happens.
void LoadPresetDialog::close()
{
    juce::WeakReference<LoadPresetDialog> weak (this);
    juce::MessageManager::callAsync ([weak]
    {
        if (auto* dialog = weak.get(); dialog != nullptr && dialog->onClose)
            dialog->onClose();
    });
}

// The toggle states are the only record of the chosen category; an empty result means that no chip
// is on.
juce::String LoadPresetDialog::activeChip() const
{
    for (const auto& chip : categoryChips)
        if (chip->getToggleState())
            return chip->getButtonText();
    return {};
}

PresetDialogViewState LoadPresetDialog::captureViewState() const
{
    PresetDialogViewState state;
    state.searchText = search.getText();
    state.categoryChip = activeChip();
    state.favouritesOnly = favouritesOnly.getToggleState();
    // Whole-number division gives the row at the top edge, even if partly scrolled away: scrolled
    // by two and a half rows, it is row 2.
    const int first = list.getViewport() != nullptr ? list.getViewport()->getViewPositionY() / kRowHeight : 0;
    // This also turns an empty list into -1, since 0 is not below a size of 0.
    state.firstVisibleRow = first >= filtered.size() ? -1 : first;
    const auto selected = list.getSelectedRows();
    state.selectedRow = selected.isEmpty() ? -1 : selected[0];
    return state;
}

// The saved row numbers count filtered rows, so search text, favourites and chip are put back and
// the filter is run before a row is selected or scrolled to. The controls are set without
// notifications to keep it to that one filter pass.
void LoadPresetDialog::restoreViewState (const PresetDialogViewState& state)
{
    search.setText (state.searchText, false);
    favouritesOnly.setToggleState (state.favouritesOnly, juce::dontSendNotification);
    // If the saved category no longer has a chip, all chips end up off and the list shows every
    // category.
    for (const auto& chip : categoryChips)
        chip->setToggleState (state.categoryChip.isNotEmpty() && chip->getButtonText().equalsIgnoreCase (state.categoryChip),
                              juce::dontSendNotification);
    applyFilter();
    const int rows = filtered.size();
    // The row count may have shrunk since the state was saved; a row that no longer exists is not
    // selected.
    if (state.selectedRow >= 0 && state.selectedRow < rows)
        list.selectRow (state.selectedRow, true, true);
    if (state.firstVisibleRow > 0 && rows > 0)
        list.scrollToEnsureRowIsOnscreen (juce::jmin (rows - 1, state.firstVisibleRow));
}

void LoadPresetDialog::setLoadedPreset (const juce::File& file, const juce::String& name)
{
    loadedPresetFile = file;
    loadedPresetName = name;
    list.repaint();
    if (name.isEmpty())
        return;
    for (int row = 0; row < filtered.size(); ++row)
        if (isLoadedPresetEntry (entries.getReference (filtered[row]), loadedPresetFile, loadedPresetName))
        {
            // Centres the row in the view. With five rows visible, row 10 gives 10 - 2, so the
            // view starts at row 8; near the top the result is held at 0.
            if (auto* viewport = list.getViewport())
                viewport->setViewPosition (0, juce::jmax (0, row * kRowHeight - (viewport->getViewHeight() - kRowHeight) / 2));
            break;
        }
}

// After this the indices in filtered still refer to the old entries, so the caller must run
// applyFilter before the list is used.
void LoadPresetDialog::rescan()
{
    entries = scanPresetLibrary (presetsRoot);
    duplicateNames = duplicatePresetNames (entries);
}

// The new chips start switched off and without bounds. A caller that wants the old choice back has
// to save it first, and resized has to run afterwards.
void LoadPresetDialog::rebuildCategoryChips()
{
    categoryChips.clear();
    for (const auto& text : collectCategoryChips (entries))
    {
        auto chip = std::make_unique<PopupSafeMouse<juce::ToggleButton>> (text);
        chip->getProperties().set ("ox4LedButton", true);
        chip->setClickingTogglesState (true);
        // The unique_ptr is moved into the vector below, so the lambda keeps the plain pointer;
        // the button itself stays at the same address when the vector grows.
        auto* raw = chip.get();
        chip->onClick = [this, raw]
        {
            // At most one chip stays on. Clicking the active chip switches it off, which skips
            // this loop and leaves no category filter.
            if (raw->getToggleState())
                for (const auto& other : categoryChips)
                    if (other.get() != raw)
                        other->setToggleState (false, juce::dontSendNotification);
            applyFilter();
        };
        addAndMakeVisible (*chip);
        categoryChips.push_back (std::move (chip));
    }
}

void LoadPresetDialog::applyFilter()
{
    PresetFilter filter;
    filter.searchText = search.getText();
    filter.favouritesOnly = favouritesOnly.getToggleState();
    filter.chip = activeChip();
    filtered = filterPresetEntries (entries, filter);
    list.updateContent();
    // A new filter can give the same number of rows with other presets in them, so the rows are
    // repainted explicitly.
    list.repaint();
}

// The active category is remembered by its text because rebuilding destroys the chips. It is
// switched on again before applyFilter reads it; if the category has vanished with its last
// preset, the filter falls back to none.
void LoadPresetDialog::afterLibraryChanged()
{
    const auto chip = activeChip();
    rescan();
    rebuildCategoryChips();
    for (const auto& c : categoryChips)
        c->setToggleState (chip.isNotEmpty() && c->getButtonText() == chip, juce::dontSendNotification);
    resized();
    applyFilter();
}

void LoadPresetDialog::resized()
{
    std::vector<int> widths;
    for (const auto& chip : categoryChips)
        widths.push_back (captionButtonWidth (chip->getButtonText()));
    const int w = juce::jmax (0, getWidth() - 28);
    // The chips are wrapped first, because the height they need decides how much room
    // layoutPresetDialog leaves for the list.
    const auto placement = placeCategoryChips (widths, w);
    const auto layout = layoutPresetDialog (getWidth(), getHeight(), placement.areaHeight(),
                                            captionButtonWidth (favouritesOnly.getButtonText().toUpperCase()));
    search.setBounds (layout.search);
    closeButton.setBounds (layout.close);
    favouritesOnly.setBounds (layout.favourites);
    for (size_t i = 0; i < categoryChips.size(); ++i)
    {
        const auto& b = placement.bounds[i];
        // placement.bounds are relative to the chip area, so the bottom is compared with the
        // area's height before the shift. Chips that do not fit are hidden instead of covering the
        // list.
        categoryChips[i]->setVisible (! b.isEmpty() && b.getBottom() <= layout.chipArea.getHeight());
        categoryChips[i]->setBounds (b.translated (layout.chipArea.getX(), layout.chipArea.getY()));
    }
    list.setBounds (layout.list);
}

void LoadPresetDialog::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    paintBackdrop (g, area);
    drawFloatingPanel (g, area, 4.0f, 8.0f);
    // The well is painted behind the list and shows through because the list's background colour
    // is transparent.
    drawRecessedWell (g, list.getBounds().toFloat(), 4.0f, 1.0f);
    g.setColour (juce::Colour (kMainText));
    g.setFont (makeCaptionFont());
    g.drawFittedText (kTitle, { 14, 0, juce::jmax (0, getWidth() - 28), juce::jmin (getHeight(), 32) },
                      juce::Justification::centredLeft, 1, 1.0f);
}

// The inner shadow has to lie over the rows, so it cannot be part of paint, which runs before the
// children are drawn.
void LoadPresetDialog::paintOverChildren (juce::Graphics& g)
{
    drawInnerShadow (g, list.getBounds().toFloat(), 4.0f, 1.4f, 3.4f, 0xbf000000, 1.0f);
}

int LoadPresetDialog::getNumRows() { return filtered.size(); }

void LoadPresetDialog::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= filtered.size())
        return;
    const auto& entry = entries.getReference (filtered[row]);
    const bool loaded = isLoadedPresetEntry (entry, loadedPresetFile, loadedPresetName);
    const juce::Rectangle<float> shape (3.0f, 1.0f, (float) juce::jmax (0, width - 6), (float) juce::jmax (0, height - 2));
    if (selected)
        g.setColour (juce::Colour (0xff3e5a73));
    else if (row == hoverRow)
        g.setColour (juce::Colour (0x733e5a73));
    if (selected || row == hoverRow)
        g.fillRoundedRectangle (shape, 4.0f);
    if (loaded)
    {
        g.setColour (juce::Colour (kAccent).withAlpha ((juce::uint8) juce::roundToInt ((selected ? 0.10f : 0.12f) * 255.0f)));
        g.fillRoundedRectangle (shape, 4.0f);
        g.setColour (juce::Colour (kAccent));
        g.fillRoundedRectangle ({ 3.0f, 3.0f, 3.0f, (float) juce::jmax (0, height - 6) }, 1.5f);
    }
    g.setColour (juce::Colour (entry.favorite ? 0xffe6a04c : 0x73aeb6c1));
    g.fillPath (starPath (19.0f, (float) height / 2.0f));

    const int textX = 36;
    // The 74 is 36 px on the left for the star and 38 px on the right, the same width clickRow
    // treats as the delete zone.
    const int textW = juce::jmax (0, width - 74);
    const int lineH = juce::jmin (18, height - 8);
    // This rectangle is used up from the right: LOADED takes its piece, then FACTORY or USER, and
    // the name is drawn in what remains.
    juce::Rectangle<int> first (textX, 4, textW, lineH);
    if (loaded)
    {
        const auto font = badgeFont();
        const int w = (int) std::ceil (measureTextWidth (font, "LOADED")) + 4;
        g.setFont (font);
        drawTextWithHalo (g, "LOADED", first.removeFromRight (w), juce::Colour (kAccent), true, 1.0f);
    }
    // The badge appears just for names that occur more than once, where the name alone does not
    // tell the entries apart.
    if (duplicateNames.contains (entry.name))
    {
        const auto font = badgeFont();
        const juce::String badge = entry.isFactory ? "FACTORY" : "USER";
        const int w = (int) std::ceil (measureTextWidth (font, badge)) + 6;
        g.setFont (font);
        g.setColour (juce::Colour (kSecondaryText));
        g.drawText (badge, first.removeFromRight (w), juce::Justification::centredRight, false);
    }
    g.setFont (makeBoldFont (13.0f));
    g.setColour (juce::Colour (selected || loaded ? kAccent : kMainText));
    g.drawText (entry.name, first, juce::Justification::centredLeft, true);

    g.setFont (makeRegularFont (10.5f));
    g.setColour (juce::Colour (kSecondaryText));
    g.drawText (presetRowDetailText (entry), juce::Rectangle<int> (textX, 4 + lineH, textW, juce::jmax (0, height - 8 - lineH)),
                juce::Justification::centredLeft, true);

    if (! entry.isFactory)
    {
        g.setFont (makeRegularFont (12.0f));
        g.setColour (juce::Colour (selected ? 0xffaeb6c1 : 0x66aeb6c1));
        g.drawText ("x", juce::Rectangle<int> (width - 28, 0, 28, height), juce::Justification::centred, false);
    }
}

void LoadPresetDialog::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    clickRow (row, e.x);
}

// The x position splits a row into zones. The last 38 px of a user preset open the delete menu,
// and x below 26 toggles the favourite, which matches the star drawn from 12 to 26. Elsewhere
// nothing is done here, as loading takes a double-click or the return key.
void LoadPresetDialog::clickRow (int row, int x)
{
    if (row < 0 || row >= filtered.size())
        return;
    // A copy, not a reference, because afterLibraryChanged replaces entries while this method is
    // still running.
    const auto entry = entries[filtered[row]];
    if (! entry.isFactory && x >= list.getWidth() - 38)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Delete \"" + entry.name + "\"");
        menu.addItem (2, "Cancel");
        // Set before the menu appears and cleared in its callback whatever the result, since
        // handleDesktopPress ignores presses for as long as it is true.
        menuOpen = true;
        juce::WeakReference<LoadPresetDialog> weak (this);
        // The file is captured, not the row, because a filter or scan may give the row another
        // preset while the menu is open.
        const auto file = entry.file;
        presentMenu (menu, [weak, file] (int result)
        {
            auto* dialog = weak.get();
            if (dialog == nullptr)
                return;
            dialog->menuOpen = false;
            if (result == 1)
                dialog->deletePreset (file);
        });
        return;
    }
    if (x < 26 && onFavouriteChanged)
    {
        onFavouriteChanged (entry.file, ! entry.favorite);
        // The entry's favourite flag is not changed here; the new scan picks it up, and the row
        // may leave the list if the favourites filter is on.
        afterLibraryChanged();
    }
}

void LoadPresetDialog::deletePreset (const juce::File& file)
{
    const auto factory = factoryPresetsFolder (presetsRoot);
    // Files under the factory folder stay on disk, whatever the row's own isFactory flag said. The
    // deletion comes before the new scan so that the entry disappears from the list.
    if (! file.isAChildOf (factory) && file.existsAsFile())
        file.deleteFile();
    if (onDeleted)
        onDeleted (file);
    afterLibraryChanged();
}

// Double-click and return both end here. The row is checked again because it indexes filtered,
// which may have changed.
void LoadPresetDialog::loadRow (int row)
{
    if (row >= 0 && row < filtered.size() && onLoad)
        onLoad (entries[filtered[row]].file);
}

void LoadPresetDialog::listBoxItemDoubleClicked (int row, const juce::MouseEvent&) { loadRow (row); }
void LoadPresetDialog::returnKeyPressed (int row) { loadRow (row); }
void LoadPresetDialog::textEditorTextChanged (juce::TextEditor&) { applyFilter(); }
// While the search field has the focus, escape arrives through this callback; keyPressed handles
// it for the dialog itself.
void LoadPresetDialog::textEditorEscapeKeyPressed (juce::TextEditor&) { close(); }

bool LoadPresetDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }
    return false;
}

void LoadPresetDialog::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
    {
        // The hand marks the 32 px title band, the same band in which mouseDown starts a drag.
        setMouseCursor (e.y < 32 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
        return;
    }
    if (! list.isParentOf (e.eventComponent) && e.eventComponent != &list)
        return;
    // The event may come from a row or another nested child, so its position is converted to the
    // list's coordinates, and the scroll offset is then added to get a row number.
    const auto p = e.getEventRelativeTo (&list).getPosition();
    int row = -1;
    if (list.getLocalBounds().contains (p))
    {
        const int y = p.y + (list.getViewport() != nullptr ? list.getViewport()->getViewPositionY() : 0);
        row = y / kRowHeight;
        // Below the last preset no row is hovered.
        if (row >= filtered.size())
            row = -1;
    }
    if (row != hoverRow)
    {
        hoverRow = row;
        list.repaint();
    }
}

void LoadPresetDialog::mouseExit (const juce::MouseEvent& e)
{
    if ((list.isParentOf (e.eventComponent) || e.eventComponent == &list) && hoverRow != -1)
    {
        hoverRow = -1;
        list.repaint();
    }
}

void LoadPresetDialog::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || e.y >= 32 || e.x < 0 || e.x >= getWidth())
        return;
    auto* top = getTopLevelComponent();
    dragging = true;
    // Screen coordinates are used because the window moves under the pointer. Pressed at (500,
    // 300) with the window at (400, 290), the offset is (100, 10); a drag to (520, 330) then puts
    // the window at (420, 320).
    dragOffset = e.getScreenPosition() - top->getScreenPosition();
}

void LoadPresetDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || e.eventComponent != this)
        return;
    auto* top = getTopLevelComponent();
    const auto topLeft = e.getScreenPosition() - dragOffset;
    // A top-level component that is not a desktop window of its own is left where it is.
    if (top->isOnDesktop())
        top->setTopLeftPosition (topLeft);
}

void LoadPresetDialog::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        dragging = false;
}
