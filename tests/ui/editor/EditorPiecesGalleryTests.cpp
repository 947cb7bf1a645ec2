// Draws the preset browser, the part rack, the MIX tab, the quick controls and the settings
// panel at 100 % and 200 % into PNG files, to be looked at. The files go to $OX4_GALLERY_DIR,
// else to ox4-gallery in the working folder.

#include "processor/persistence/FactoryInstaller.h"
#include "processor/persistence/PresetFiles.h"
#include "ui/editor/menu/GlobalSettingsPanel.h"
#include "ui/editor/mixer/MixerPanel.h"
#include "ui/editor/presets/LoadPresetDialog.h"
#include "ui/editor/quickcontrols/QuickControlPanel.h"
#include "ui/editor/rack/ChannelRack.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/Plates.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

namespace
{
// The piece on the editor's backdrop, as it sits in the window.
struct Backdrop : juce::Component
{
    // The look and feel is a member, so it lives as long as the backdrop, and the destructor has
    // to let go of it before it is destroyed.
    OX4LookAndFeel lookAndFeel;
    // The backdrop takes its size from the piece, so the piece must have its final size before it
    // is passed in. A rack of 240 x 480 with a margin of 8 gives a picture of 256 x 496.
    explicit Backdrop (juce::Component& piece, int margin)
    {
        setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (piece);
        setSize (piece.getWidth() + 2 * margin, piece.getHeight() + 2 * margin);
        piece.setTopLeftPosition (margin, margin);
    }
    ~Backdrop() override
    {
        // The piece belongs to the caller and is only detached here, not deleted. Clearing the
        // look and feel afterwards keeps the component from pointing at a member that is about to
        // go.
        removeAllChildren();
        setLookAndFeel (nullptr);
    }
    void paint (juce::Graphics& g) override { paintBackdrop (g, getLocalBounds().toFloat()); }
};

struct EditorGallery : ProcessorRig
{
    juce::File folder;

    void SetUp() override
    {
        ProcessorRig::SetUp();
        // An unset variable gives an empty string, which selects the default folder. A value that
        // is set should be an absolute path, as juce::File expects.
        const auto dir = juce::SystemStats::getEnvironmentVariable ("OX4_GALLERY_DIR", {});
        folder = dir.isNotEmpty() ? juce::File (dir) : juce::File::getCurrentWorkingDirectory().getChildFile ("ox4-gallery");
        folder.createDirectory();
    }

    // Each piece is drawn twice, and the larger picture gets "@2x" in its name so that it doesn't
    // overwrite the first. The checks are EXPECTs, so a failed write at one scale doesn't stop the
    // other.
    void write (juce::Component& component, const juce::String& name)
    {
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto image = OX4Test::renderComponent (component, scale);
            EXPECT_EQ (image.getWidth(), juce::roundToInt ((float) component.getWidth() * scale));
            EXPECT_TRUE (OX4Test::writePng (image, folder.getChildFile (name + (scale > 1.0f ? "@2x" : "") + ".png")));
        }
    }
};
} // namespace

TEST_F (EditorGallery, PresetBrowserRackMixerQuickControlsAndMenu)
{
    // The browser's list is read from files, so the factory files and both user presets must be on
    // disk before the dialog is built. The entry count below is exact and changes with the set of
    // presets the browser lists.
    ASSERT_TRUE (OX4FactoryInstall::installFactoryFiles (processor.getPresetsRoot()).rewritten);
    const auto root = processor.getPresetsRoot();
    ASSERT_TRUE (saveUserPreset (root, "Warm Tine EP", "my own take", { { "filterCutoff", 900.0f } }, { "keys", "warm" }, false, 0).wasOk());
    ASSERT_TRUE (saveUserPreset (root, "Night Drive", "", { { "filterCutoff", 900.0f } }, { "lead" }, false, 0).wasOk());
    setPresetFileFavorite (userPresetFile (root, "Night Drive"), true);

    {
        LoadPresetDialog dialog (root);
        EXPECT_EQ (dialog.getEntries().size(), 118);
        dialog.setLoadedPreset (userPresetFile (root, "Warm Tine EP"), "Warm Tine EP");
        dialog.getList().selectRow (3);
        write (dialog, "preset-browser");
    }

    // Each part is selected before it is named because the name goes to whichever part is being
    // edited. The last part gets an empty name, so the pictures also cover a part without one.
    for (int part = 0; part < 5; ++part)
    {
        processor.loadInitSound (part);
        processor.selectEditedPart (part);
        processor.setEditedPartPresetName (juce::StringArray { "Warm Tine EP", "Night Drive", "Sub Floor", "Glass Bell", "" }[part]);
    }
    processor.selectEditedPart (1);
    processor.setParam (0, "part2Mute", 1.0f, false);
    processor.setParam (0, "part3Solo", 1.0f, false);

    {
        ChannelRack rack (processor);
        rack.setSize (240, 16 * 30);
        // The rack is filled by hand, since the picture is taken straight away.
        rack.refreshRows();
        Backdrop backdrop (rack, 8);
        write (backdrop, "part-rack");
    }
    {
        MixerPanel mixer (processor);
        mixer.setSize (1208, 470);
        mixer.setVisible (true);
        mixer.refreshStrips();
        // This test renders no audio, so the level is set directly to give one strip's meter
        // something to show.
        mixer.getStrip (1).setMeterLevel (0.5f);
        Backdrop backdrop (mixer, 8);
        write (backdrop, "mix-tab");
    }
    {
        processor.selectEditedPart (4);
        // The links are made before the panel is built, as nothing refreshes it afterwards. Slot 1
        // is skipped, so the picture has links on either side of it.
        processor.linkQuickControl (4, 0, "filterCutoff");
        processor.linkQuickControl (4, 2, "filterType");
        // No size is set here, so the backdrop relies on the one the panel gives itself when
        // constructed.
        QuickControlPanel quick (processor);
        Backdrop backdrop (quick, 8);
        write (backdrop, "quick-controls");
    }
    {
        GlobalSettingsPanel panel (processor);
        panel.setSizeChoices (150, 100);
        Backdrop backdrop (panel, 8);
        write (backdrop, "menu");
    }
}
