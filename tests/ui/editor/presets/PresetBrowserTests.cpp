// The preset browser: its rules as tables (library order, chips and their rows, the filter, the
// loaded row, badges, layout) and the dialog itself over a library on disk: favourites, deleting
// through the row's pop-up menu, closing, and the view state.

#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "processor/persistence/PresetFiles.h"
#include "ui/editor/presets/LoadPresetDialog.h"
#include "ui/editor/presets/PresetBrowserModel.h"
#include "ui/foundation/Fonts.h"
#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Exercises the browser on two levels: free functions are fed entries built in memory, and the
// dialog runs over JSON preset files in a temporary home. The in-memory entries never touch the
// disk, so those tables depend only on the fields set here. The dialog tests first save files,
// then call open(), which wires the callbacks and swaps the real pop-up menu for one that records
// the menu and its answer function. Closing and search changes arrive as posted messages, so a
// check on either has to run the message loop first.
PresetLibraryEntry entry (juce::String name, juce::StringArray tags = {}, bool favourite = false, bool factory = false,
                          int order = 0, juce::int64 created = 0, juce::String prompt = {})
{
    PresetLibraryEntry e;
    e.name = std::move (name);
    e.tags = std::move (tags);
    e.favorite = favourite;
    e.isFactory = factory;
    e.order = order;
    e.createdAt = created;
    e.prompt = std::move (prompt);
    // The path is built from e.name because the parameter has already been moved from. Two entries
    // with the same name therefore get the same path, even when one is a factory preset and the
    // other is not.
    e.file = juce::File ("/presets/" + e.name + ".json");
    return e;
}

// Keeps the list in the order written and sorts nothing, since the filter table names its expected
// entries by index.
juce::Array<PresetLibraryEntry> library (std::initializer_list<PresetLibraryEntry> list)
{
    juce::Array<PresetLibraryEntry> entries;
    for (const auto& e : list)
        entries.add (e);
    return entries;
}
} // namespace

TEST (PresetLibraryRules, OrderTable)
{
    struct Case
    {
        const char* what;
        PresetLibraryEntry a, b;
        // False means only that a does not go before b: b may come first, or the two may be equal.
        bool aFirst;
    };
    // Each row varies the one field its label names and leaves the deciding fields above it equal.
    // In the row for ignored order, a has order 9 and b order 1, yet a wins on its creation time
    // of 20 against 10.
    const std::vector<Case> cases {
        { "favourite before category", entry ("a", { "fx" }, true), entry ("b", { "keys" }), true },
        { "category rank", entry ("a", { "bass" }), entry ("b", { "lead" }), false },
        { "rank of the first tag only", entry ("a", { "vocal", "keys" }), entry ("b", { "drone" }), false },
        { "trimmed, any case", entry ("a", { " KEYS " }), entry ("b", { "lead" }), true },
        { "a foreign tag before no tag", entry ("a", { "vocal" }), entry ("b"), true },
        { "user before factory", entry ("a", { "pad" }, false, true, 1), entry ("b", { "pad" }), false },
        { "factory by order", entry ("a", { "pad" }, false, true, 5), entry ("b", { "pad" }, false, true, 2), false },
        { "factory same order: newest", entry ("a", { "pad" }, false, true, 2, 10), entry ("b", { "pad" }, false, true, 2, 20), false },
        { "user: newest first", entry ("a", {}, false, false, 0, 20), entry ("b", {}, false, false, 0, 10), true },
        { "user: order ignored", entry ("a", {}, false, false, 9, 20), entry ("b", {}, false, false, 1, 10), true },
        { "equal: neither first", entry ("a"), entry ("b"), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (presetEntryLess (c.a, c.b), c.aFirst);
        // A sort needs a strict ordering, so when a precedes b the swapped call has to be false.
        // Rows that expect false skip this, because they include the tie, where both directions
        // are false.
        if (c.aFirst)
            EXPECT_FALSE (presetEntryLess (c.b, c.a));
    }
}

TEST (PresetBrowserRules, ChipsFilterLoadedAndBadges)
{
    // Indices 0 to 5 are what the table below refers to. The two entries named Deep, 1 and 5,
    // share the path /presets/Deep.json and differ only in the factory flag.
    const auto entries = library ({ entry ("Soft Pad", { "Pad", "warm" }, true, false, 0, 0, "airy strings"),
                                    entry ("Deep", { "bass" }), entry ("Warm Bass", { "warm", "bass" }, false, true),
                                    entry ("pad two", { "pad" }), entry ("Plain"), entry ("Deep", { "bass" }, false, true) });
    // Chips are upper case, without duplicates, in the order their tag first leads an entry. WARM
    // comes last although entry 0 carries that tag too, because there it is second; it leads for
    // the first time in entry 2.
    EXPECT_EQ (collectCategoryChips (entries), juce::StringArray ({ "PAD", "BASS", "WARM" }));

    struct Case
    {
        const char* search;
        bool favourites;
        const char* chip;
        const char* shown;   // entry indices
    };
    // Search text is trimmed and matched in any case against name, tags and prompt: AIRY finds
    // entry 0 through its prompt alone. Blank text filters nothing. The conditions add up, so warm
    // with the BASS chip leaves entry 2, and favourites with BASS leaves nothing, as the only
    // favourite has no bass tag.
    const std::vector<Case> cases {
        { "", false, "", "0,1,2,3,4,5" },     { "   ", false, "", "0,1,2,3,4,5" },   { "PAD", false, "", "0,3" },
        { "AIRY", false, "", "0" },           { "warm,bass", false, "", "2" },       { " deep ", false, "", "1,5" },
        { "", true, "", "0" },                { "", false, "BASS", "1,2,5" },        { "", false, "warm", "0,2" },
        { "warm", false, "BASS", "2" },       { "zzz", false, "", "" },              { "", true, "BASS", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.search + juce::String ("|") + c.chip);
        PresetFilter filter { c.search, c.favourites, c.chip };
        juce::StringArray shown;
        for (const int i : filterPresetEntries (entries, filter))
            shown.add (juce::String (i));
        EXPECT_EQ (shown.joinIntoString (","), c.shown);
    }

    const auto& deepUser = entries.getReference (1);
    // With a file given, its path is compared in any case and has to match, so the same name at
    // another path is not the loaded row. Without a file the name alone decides, and that
    // comparison is case-sensitive. An empty name matches no row, even when the file is the
    // entry's own.
    EXPECT_TRUE (isLoadedPresetEntry (deepUser, juce::File ("/PRESETS/deep.JSON"), "Deep"));
    EXPECT_FALSE (isLoadedPresetEntry (entries.getReference (5), juce::File ("/presets/other.json"), "Deep"));
    EXPECT_TRUE (isLoadedPresetEntry (entries.getReference (5), juce::File(), "Deep"));
    EXPECT_FALSE (isLoadedPresetEntry (deepUser, juce::File(), "deep"));
    EXPECT_FALSE (isLoadedPresetEntry (deepUser, deepUser.file, ""));
    // A name held by two entries is reported once, not once per entry.
    EXPECT_EQ (duplicatePresetNames (entries), juce::StringArray ("Deep"));
}

// The second line is a single line: a prompt's line breaks and tabs show as one space each (CR LF
// as one), its other control characters not at all, and a prompt of nothing else adds no
// separator.
TEST (PresetBrowserRules, TheDetailLineDrawsNoControlCharacter)
{
    juce::String allOfThem;
    // DEL, 0x7f, is included because it is a control character that lies outside the range below
    // 0x20.
    for (juce::juce_wchar c = 1; c <= 0x7f; ++c)   // a juce::String cannot hold U+0000
    {
        const bool control = c < 0x20 || c == 0x7f;
        // These three become a space; the remaining control characters vanish, so a, BEL, b gives
        // "ab" while a, TAB, b gives "a b".
        const bool gap = c == '\t' || c == '\n' || c == '\r';
        const auto prompt = "a" + juce::String::charToString (c) + "b";
        EXPECT_EQ (presetRowDetailText (entry ("P", { "pad" }, false, false, 0, 0, prompt)),
                   "pad  -  " + (gap ? juce::String ("a b") : control ? juce::String ("ab") : prompt))
            << "U+" << (int) c;
        if (control)
            allOfThem << juce::String::charToString (c);
    }
    // The string holds tab, line feed and carriage return, so it turns into spaces only. They are
    // trimmed away, and the separator after "pad" has to go with them.
    EXPECT_EQ (presetRowDetailText (entry ("P", { "pad" }, false, false, 0, 0, allOfThem)), "pad");
    EXPECT_EQ (presetRowDetailText (entry ("P", {}, false, false, 0, 0, "\r\n" + allOfThem + "x")), "x");

    struct Case
    {
        const char* prompt;
        const char* shown;
    };
    // Only CR followed by LF counts as one break. LF followed by CR is two breaks and gives two
    // spaces, as do two line feeds, so runs of spaces are not collapsed. Spaces at the ends are
    // trimmed.
    const Case cases[] = {
        { "two\r\nlines", "two lines" },
        { "two\nlines\rand\ta bell", "two lines and a bell" },
        { "one\n\nblank line", "one  blank line" },
        { "cr\r\rcr", "cr  cr" },
        { "lf cr\n\rgap", "lf cr  gap" },
        { "a\a\r\n\033b", "a b" },
        { "\t indented \r\n", "indented" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (presetRowDetailText (entry ("P", {}, false, false, 0, 0, juce::String::fromUTF8 (c.prompt))), juce::String (c.shown))
            << juce::String (c.prompt).replace ("\r", "\\r").replace ("\n", "\\n");
}

TEST (PresetBrowserRules, ChipRowsTable)
{
    struct Case
    {
        const char* what;
        std::vector<int> widths;
        int width;
        int rows;
        std::vector<int> rowOf;   // -1 hidden
    };
    // Chips in a row are 4 apart, so 50 + 60 + 70 + 8 fills a width of 188 exactly and still fits.
    // When two rows are needed, the split with the narrowest wider row wins: 100, 100 | 100, 40,
    // 40 gives 204 and 188. The nine chips tie, as splitting after four gives 312 and 376 and
    // after five 376 and 312, and the earlier split is kept. A chip wider than the area still gets
    // its row.
    const std::vector<Case> cases {
        { "one row", { 50, 60, 70 }, 188, 1, { 0, 0, 0 } },
        { "narrowest wider row", { 100, 100, 100, 40, 40 }, 300, 2, { 0, 0, 1, 1, 1 } },
        { "first split on a tie", { 50, 50, 50, 50 }, 150, 2, { 0, 0, 1, 1 } },
        { "nine chips in two rows", { 60, 70, 80, 90, 60, 70, 80, 90, 60 }, 400, 2, { 0, 0, 0, 0, 1, 1, 1, 1, 1 } },
        { "a third row is hidden", { 100, 100, 100, 100, 100 }, 210, 2, { 0, 0, 1, 1, -1 } },
        { "one chip too wide", { 300 }, 200, 1, { 0 } },
        { "none", {}, 200, 0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placement = placeCategoryChips (c.widths, c.width);
        EXPECT_EQ (placement.rows, c.rows);
        // Hidden chips keep a slot with empty bounds, so indices into bounds still match indices
        // into widths. The sizes are asserted because the loop indexes both vectors.
        ASSERT_EQ (placement.bounds.size(), c.rowOf.size());
        for (size_t i = 0; i < c.rowOf.size(); ++i)
        {
            const auto& b = placement.bounds[i];
            // Rows start 24 apart, a chip height of 20 plus a gap of 4, so dividing the top edge
            // by 24 gives the row number.
            EXPECT_EQ (b.isEmpty() ? -1 : b.getY() / 24, c.rowOf[i]) << i;
            if (! b.isEmpty())
                EXPECT_EQ (b.getHeight(), 20);
        }
    }
    // Positions within a row: 4 apart.
    const auto p = placeCategoryChips ({ 30, 40 }, 100);
    EXPECT_EQ (p.bounds[1], juce::Rectangle<int> (34, 0, 40, 20));
    // 308 does not fit into 210, so there are two rows: 20 + 4 + 20 = 44, with no gap after the
    // last one.
    EXPECT_EQ (placeCategoryChips ({ 100, 100, 100 }, 210).areaHeight(), 44);

    // The third argument is the height of the chip area and the fourth the width of the favourites
    // toggle. The side margin is 14, leaving 720 - 28 = 692. Going down with gaps of 6: search
    // ends at 74, chips run from 80 to 124, the list from 130 to 530, and the close button from
    // 536 to 566, which is 14 above the bottom. The 20 high toggle is centred on the 30 high
    // button, hence 541.
    const auto layout = layoutPresetDialog (720, 580, 44, 130);
    EXPECT_EQ (layout.search, juce::Rectangle<int> (14, 44, 692, 30));
    EXPECT_EQ (layout.chipArea, juce::Rectangle<int> (14, 80, 692, 44));
    EXPECT_EQ (layout.list, juce::Rectangle<int> (14, 130, 692, 400));
    EXPECT_EQ (layout.close, juce::Rectangle<int> (626, 536, 80, 30));
    EXPECT_EQ (layout.favourites, juce::Rectangle<int> (14, 541, 130, 20));
    // With no chips the gap that would follow them disappears too, so the list starts at 80 and
    // not at 86.
    EXPECT_EQ (layoutPresetDialog (720, 580, 0, 130).list.getY(), 80);
}

namespace
{
struct Browser : ::testing::Test
{
    TemporaryHome home;
    // Initialised from home, so it has to stay declared after it.
    juce::String root = home.getFolder().getChildFile ("Presets").getFullPathName();
    std::unique_ptr<LoadPresetDialog> dialog;
    int closes = 0;
    // Empty until the dialog asks for a menu, so testing it tells whether a click opened one. It
    // is not cleared after being called; a test that checks a second click has to reset it first.
    std::function<void (int)> menuAnswer;
    juce::PopupMenu shownMenu;

    // Writes a real preset file and returns the path it is expected at, in the factory or the user
    // folder. The check is an EXPECT because the ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    juce::File save (const juce::String& name, juce::StringArray tags, bool factory = false, int order = 0)
    {
        EXPECT_TRUE (saveUserPreset (root, name, "prompt of " + name, { { "filterCutoff", 440.0f } }, tags, factory, order).wasOk());
        return (factory ? factoryPresetsFolder (root) : userPresetsFolder (root)).getChildFile (presetFileNameFor (name) + ".json");
    }

    // May be called again within a test to replace the dialog with a fresh one over the same
    // folder. References taken from the old dialog, such as its chips, are then dangling. The
    // closes counter is not reset.
    void open()
    {
        dialog = std::make_unique<LoadPresetDialog> (root);
        dialog->onClose = [this] { ++closes; };
        // Stands in for showing the menu: nothing appears on screen, and the test picks an item by
        // calling menuAnswer with its id.
        dialog->presentMenu = [this] (const juce::PopupMenu& menu, std::function<void (int)> done)
        {
            shownMenu = menu;
            menuAnswer = std::move (done);
        };
    }

    // Shown rows are indices into the full entry list, so names come out in display order after
    // filtering.
    juce::StringArray shownNames()
    {
        juce::StringArray names;
        for (const int i : dialog->getShownRows())
            names.add (dialog->getEntries()[i].name);
        return names;
    }

    // Types into the search field (the field tells its listeners through a posted message).
    void type (const juce::String& text)
    {
        dialog->getSearchField().setText (text, true);
        runMessageLoop (30);
    }

    juce::StringArray menuTexts()
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (shownMenu); it.next();)
            texts.add (it.getItem().text);
        return texts;
    }
};
} // namespace

// A user preset whose tags or prompt are numbers or bools shows their text; objects and arrays
// show nothing (no memory address of an object, no "[Array]"); a prompt's control characters are
// not drawn.
TEST_F (Browser, TheSecondLineShowsTheTextOfTagsAndPrompt)
{
    struct Case
    {
        const char* json;
        const char* shown;
    };
    // Empty strings, null, objects and arrays inside the tags are skipped without leaving a stray
    // separator. In B the tags are a plain string instead of an array and count as none.
    const Case rows[] = {
        { R"({"name":"A","prompt":{"x":1},"tags":[1,"",{"a":1},"pad",[2],true,null,"lead"]})", "1 / pad / true / lead" },
        { R"({"name":"B","prompt":["p"],"tags":"pad"})", "" },
        { R"({"name":"C","prompt":"soft","tags":[{"a":1},"keys"]})", "keys  -  soft" },
        { R"({"name":"D","prompt":7,"tags":[["x"]]})", "7" },
        { R"({"name":"E","prompt":"only the prompt","tags":[808]})", "808  -  only the prompt" },
        { R"({"name":"F","prompt":"two\r\nlines\tand a\u0007bell","tags":["bell",false]})", "bell / false  -  two lines and abell" },
    };
    // These files are written as raw text, because saveUserPreset takes typed values and could not
    // produce such JSON. Nothing has been saved yet, so the folder is made by hand.
    userPresetsFolder (root).createDirectory();
    // The file name is cut out of the JSON text itself, which ties each row to its file and
    // requires a different name in each row.
    for (const auto& row : rows)
        ASSERT_TRUE (userPresetsFolder (root).getChildFile (juce::String (row.json).fromFirstOccurrenceOf ("\"name\":\"", false, false)
                                                              .upToFirstOccurrenceOf ("\"", false, false) + ".json")
                         .replaceWithText (row.json));
    open();
    // The loop below checks only the entries it finds, so a file that failed to load would
    // otherwise pass unnoticed.
    ASSERT_EQ (dialog->getEntries().size(), (int) std::size (rows));
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.json);
        const auto name = juce::String (row.json).fromFirstOccurrenceOf ("\"name\":\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        for (const auto& entry : dialog->getEntries())
            if (entry.name == name)
                EXPECT_EQ (presetRowDetailText (entry), row.shown);
    }
    // The chips come from the first tags; those ranked alike have no order among them.
    auto chips = collectCategoryChips (dialog->getEntries());
    chips.sort (false);
    // The first tag that can be shown counts: C starts with an object, so its chip is KEYS. B and
    // D have no usable tag and add no chip.
    EXPECT_EQ (chips, juce::StringArray ({ "1", "808", "BELL", "KEYS" }));
}

TEST_F (Browser, FavouritesMoveUpAndFilterAtOnce)
{
    save ("Bell", { "bell" }, true, 1);
    save ("Keys", { "keys" }, true, 2);
    const auto mine = save ("Mine", { "pad" });
    open();
    EXPECT_EQ (shownNames().joinIntoString ("|"), "Keys|Mine|Bell");
    int changes = 0;
    // The dialog reports the change and the handler writes the flag to the preset file, so the
    // handler has to be set before the star is clicked.
    dialog->onFavouriteChanged = [&] (const juce::File& file, bool flag)
    {
        ++changes;
        setPresetFileFavorite (file, flag);
    };
    dialog->clickRow (2, 10);   // the star of Bell
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (shownNames().joinIntoString ("|"), "Bell|Keys|Mine");
    EXPECT_TRUE (dialog->getEntries()[0].favorite);

    dialog->getFavouritesToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (shownNames().joinIntoString ("|"), "Bell");
    // Removing the star while only favourites are shown takes the row out of the list at once,
    // which leaves row 0 without an entry for the next click.
    dialog->clickRow (0, 10);
    EXPECT_TRUE (shownNames().isEmpty());
    dialog->clickRow (0, 100);   // beyond the rows: ignored
    EXPECT_EQ (changes, 2);
    EXPECT_TRUE (mine.existsAsFile());
}

TEST_F (Browser, TheDeleteMenuDeletesAndTheBrowserStaysOpen)
{
    save ("Factory One", { "keys" }, true, 1);
    const auto mine = save ("Mine", { "pad" });
    open();
    // The click position is derived from the list's width, so the dialog needs its size first.
    dialog->setBounds (0, 0, 720, 580);
    juce::File deleted;
    dialog->onDeleted = [&] (const juce::File& f) { deleted = f; };
    const int right = dialog->getList().getWidth() - 10;

    dialog->clickRow (0, right);   // a factory row: only selects
    // The delete mark belongs to user rows. The same position on a factory row must not ask for a
    // menu at all.
    EXPECT_FALSE (menuAnswer);
    dialog->clickRow (1, right);   // the user row's delete mark
    // Calling an empty std::function throws, so the test stops here if no menu was requested.
    ASSERT_TRUE (menuAnswer);
    EXPECT_EQ (menuTexts(), juce::StringArray ({ "Delete \"Mine\"", "Cancel" }));
    EXPECT_TRUE (dialog->isMenuOpen());

    // The press on the pop-up menu's own window is not a press outside the browser.
    juce::Component menuWindow;
    dialog->handleDesktopPress (&menuWindow);
    // Closing is posted, so without running the loop the count would be 0 even if the press had
    // wrongly requested a close.
    runMessageLoop (50);
    EXPECT_EQ (closes, 0);

    // 1 is the id of the Delete item and 2 that of Cancel. The answer also ends the open-menu
    // state, which until now kept outside presses from closing the browser.
    menuAnswer (1);
    EXPECT_FALSE (mine.exists());
    EXPECT_EQ (deleted, mine);
    EXPECT_EQ (shownNames().joinIntoString ("|"), "Factory One");
    EXPECT_FALSE (dialog->isMenuOpen());
    runMessageLoop (50);
    EXPECT_EQ (closes, 0);

    // Once the menu is gone, a press outside closes it; a press inside does not.
    dialog->handleDesktopPress (&dialog->getList());
    runMessageLoop (50);
    EXPECT_EQ (closes, 0);
    // The same component as before, but with no menu open it counts as outside, because it is not
    // part of the dialog.
    dialog->handleDesktopPress (&menuWindow);
    runMessageLoop (50);
    EXPECT_EQ (closes, 1);
}

TEST_F (Browser, DeleteRefusesFactoryFilesAndCancelKeepsTheFile)
{
    const auto mine = save ("Mine", {});
    open();
    dialog->setBounds (0, 0, 720, 580);
    dialog->clickRow (0, dialog->getList().getWidth() - 1);
    ASSERT_TRUE (menuAnswer);
    menuAnswer (2);
    EXPECT_TRUE (mine.existsAsFile());
    // Cleared so that the next check sees only the effect of the next click.
    menuAnswer = {};
    dialog->clickRow (0, dialog->getList().getWidth() - 39);   // left of the 38 px zone
    EXPECT_FALSE (menuAnswer);
    // After the dialog is gone the menu's answer does nothing.
    dialog->clickRow (0, dialog->getList().getWidth() - 38);
    ASSERT_TRUE (menuAnswer);
    // The answer function outlives the dialog, so it has to notice that the dialog is gone. The
    // answer given is Delete, so the file surviving shows that nothing was carried out.
    dialog.reset();
    menuAnswer (1);
    EXPECT_TRUE (mine.existsAsFile());
}

TEST_F (Browser, ChipsNarrowByAnyTagAndTheViewStateComesBack)
{
    save ("Warm Bass", { "warm", "bass" });
    save ("Sub", { "bass" });
    save ("Pad one", { "Pad" });
    save ("pad two", { "pad" });
    // Thirty rows make the list long enough to scroll and to hold a selection at row 20.
    for (int i = 0; i < 30; ++i)
        save ("Filler " + juce::String (i), { "fx" });
    open();
    dialog->setBounds (0, 0, 720, 580);
    juce::StringArray chips;
    for (const auto& chip : dialog->getChips())
        chips.add (chip->getButtonText());
    EXPECT_EQ (chips.joinIntoString ("|"), "BASS|PAD|FX|WARM");

    auto& bass = *dialog->getChips()[0];
    // A click is done by hand in two parts, first the toggle state and then the handler.
    bass.setToggleState (true, juce::sendNotificationSync);
    bass.onClick();
    EXPECT_EQ (shownNames().joinIntoString ("|"), "Sub|Warm Bass");   // newest first: Sub was saved later
    auto& pad = *dialog->getChips()[1];
    pad.setToggleState (true, juce::dontSendNotification);
    pad.onClick();
    // One chip at most is active, so choosing PAD releases BASS. The reference is still used here,
    // which relies on filtering not rebuilding the chips.
    EXPECT_FALSE (bass.getToggleState());
    EXPECT_EQ (shownNames().size(), 2);

    // Search and chip apply together: PAD leaves two rows, and the text narrows them to one.
    type ("ONE");
    EXPECT_EQ (shownNames().joinIntoString ("|"), "Pad one");
    type ("");
    pad.setToggleState (false, juce::dontSendNotification);
    pad.onClick();
    EXPECT_EQ (shownNames().size(), 34);
    dialog->getList().selectRow (20);
    dialog->getList().getViewport()->setViewPosition (0, 10 * LoadPresetDialog::kRowHeight + 5);
    // The letter i occurs only in the thirty Filler entries, so row 20 still exists after
    // filtering and the selection keeps its number.
    type ("i");
    auto state = dialog->captureViewState();
    EXPECT_EQ (state.searchText, "i");
    EXPECT_EQ (state.categoryChip, "");
    EXPECT_EQ (state.selectedRow, 20);

    // Given in lower case on purpose: restoring has to find the FX chip in any case, and capturing
    // again yields the chip's own spelling.
    state.categoryChip = "fx";
    state.firstVisibleRow = 12;
    state.favouritesOnly = false;
    open();
    dialog->setBounds (0, 0, 720, 580);
    dialog->restoreViewState (state);
    EXPECT_EQ (dialog->getSearchField().getText(), "i");
    EXPECT_TRUE (dialog->getChips()[2]->getToggleState());
    EXPECT_EQ (dialog->getList().getSelectedRow(), 20);
    const auto again = dialog->captureViewState();
    EXPECT_EQ (again.categoryChip, "FX");
    // Only checks that the list is scrolled away from the top, not that it returns to exactly row
    // 12.
    EXPECT_GE (again.firstVisibleRow, 1);

    state.selectedRow = 500;   // beyond the rows: ignored
    open();
    dialog->restoreViewState (state);
    // A row number past the thirty filtered rows leaves nothing selected; it is not clamped to the
    // last row.
    EXPECT_EQ (dialog->getList().getSelectedRow(), -1);
}

TEST_F (Browser, EscapeInTheSearchFieldClosesThroughThePostedRequest)
{
    save ("Mine", {});
    open();
    dialog->getSearchField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (closes, 0);   // posted
    runMessageLoop (50);
    EXPECT_EQ (closes, 1);
    // Posts a second request and destroys the dialog before the loop can deliver it, so the
    // pending message must not reach the deleted object.
    dialog->close();
    dialog.reset();
    runMessageLoop (50);
    EXPECT_EQ (closes, 1);   // dropped: the dialog is gone
}
