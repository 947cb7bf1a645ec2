// The sound-design panel on a real processor: tabs and the stored tab, the sections of each
// engine, the FM operator captions, relevance dimming, the refresh ticks, the drawer's sizing and
// the drawn panels (written as PNG files to $OX4_GALLERY_DIR, else ox4-sounddesign).
#include "params/FxParamCatalogue.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/ParamControl.h"
#include "ui/foundation/UndoableEdit.h"
#include "ui/sounddesign/AdvancedDrawer.h"
#include "ui/sounddesign/fx/FxTabView.h"
#include "ui/editor/quickcontrols/QuickControlPanel.h"
#include "ui/editor/mixer/MixerModel.h"
#include "ui/editor/mixer/MixerPanel.h"
#include "ui/editor/refresh/RefreshRules.h"

#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

#include "common/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Which refresh path tick() took: light is refreshLight() after the gate saw no need for more,
// full is refreshFromProcessor(). Tests compare it to prove that a change was noticed, or that an
// idle panel does little work.
enum class PanelTick
{
    light,
    full
};

// Indexed by the value of the "engine" parameter, 0 to 6, so the order must match it. The names go
// into failure messages and image file names.
const char* const kEngineNames[] = { "subtractive", "fm", "string", "granular", "additive", "modal", "wavetable" };

// The editor's scales: the window is drawn through a transform of this factor.
const float kEditorScales[] = { 1.0f, 1.25f, 1.5f, 2.0f };

// A software renderer that notes every glyph drawn, with the font it was drawn in and its place
// in the painting component's coordinates.
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    // The number is the font's own glyph index, not a character code, so two numbers can be
    // compared only when they come from the same font.
    struct Glyph
    {
        int number;
        juce::Point<float> at;
        juce::Font font;
    };

    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    // Records without drawing, so the image behind the renderer gets no text. The translation is
    // the glyph's origin on the baseline, before the scale that the Graphics context applies, so
    // the same title lands on the same coordinates at each scale.
    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        glyphs.push_back ({ glyphNumber, { t.getTranslationX(), t.getTranslationY() }, getFont() });
    }

    std::vector<Glyph> glyphs;
};

// The glyphs a title needs when it is drawn whole (spaces are not drawn).
std::vector<int> wholeTitleGlyphs (const juce::Font& font, const juce::String& text)
{
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, numbers, offsets);
    std::vector<int> drawn;
    // Pairs character i with glyph i to leave out the spaces: "OSC 1" gives four numbers. Both
    // lengths bound the loop in case they differ.
    for (int i = 0; i < numbers.size() && i < text.length(); ++i)
        if (! juce::CharacterFunctions::isWhitespace (text[i]))
            drawn.push_back (numbers[i]);
    return drawn;
}

// Runs the drawer and its panel without the editor window. A test opens the drawer, changes the
// processor or works a control, calls tick() or settle() in place of the refresh timer, and then
// looks at the widgets. Changes made directly on the processor are expected to show only after
// such a tick.
class AdvancedPanelTest : public ProcessorRig
{
protected:
    // Declared before the drawer, so it is destroyed after the components that point to it.
    OX4LookAndFeel lookAndFeel;
    std::unique_ptr<AdvancedDrawer> drawer;
    // Remembers the last full refresh between ticks, which is how tick() can tell an idle panel
    // from a changed one.
    OX4Refresh::PanelRefreshGate gate;

    // Can be called again within a test to replace the drawer. The processor keeps its state, so
    // the new panel shows what a reopened one would.
    void openDrawer (int width = 1016, int height = 624)
    {
        // Without a fresh gate, the part, revision and signature remembered from the previous
        // panel could let the new panel's first tick pass as light.
        gate = {};
        drawer = std::make_unique<AdvancedDrawer> (processor);
        drawer->setLookAndFeel (&lookAndFeel);
        // Set after the drawer is stored, because the lambda reads the drawer member when it is
        // called.
        panel().onContentChanged = [this] { drawer->updatePanelHeight(); };
        drawer->setBounds (0, 0, width, height);
    }

    void TearDown() override
    {
        // The drawer is still null when an ASSERT ends a test before openDrawer().
        if (drawer != nullptr)
            drawer->setLookAndFeel (nullptr);
        drawer.reset();
    }

    AdvancedPanel& panel() { return drawer->getPanel(); }

    // The title must name an existing section, as the result is dereferenced unchecked. Sections
    // of engines that are not selected are found too, although they are hidden.
    const AdvancedSection& section (const char* title) { return *panel().findSection (title); }

    ParamControl& control (const char* title, const char* id)
    {
        for (const auto& c : section (title).controls)
            if (c.paramId == id)
                return *c.control;
        // A wrong id throws, which the test framework reports as a failure of this test; there is
        // no control a reference could be returned to.
        throw std::runtime_error (id);
    }

    // Keeps the order of visibleSectionIndices(), so a test that compares the whole list checks
    // the order as well as the set.
    std::vector<juce::String> shownTitles()
    {
        std::vector<juce::String> titles;
        for (int i : panel().visibleSectionIndices())
            titles.push_back (panel().getSections()[(size_t) i].title);
        return titles;
    }

    bool shown (const char* title)
    {
        const auto titles = shownTitles();
        return std::find (titles.begin(), titles.end(), title) != titles.end();
    }

    // One tick of the editor's refresh timer, as far as the panel is concerned.
    PanelTick tick (bool wasHidden = false)
    {
        auto& p = panel();
        // Bypasses the gate and does not report the refresh to it, so the next visible tick is
        // judged by what the gate knew before.
        if (wasHidden)
        {
            p.refreshFromProcessor();
            return PanelTick::full;
        }
        // Handled before the gate is asked, so that the layout signature passed below is read
        // after the panel has reacted to the changed parameters.
        if (p.takeParamsDirty())
            p.onParamsChanged();
        // A new edited part, processor revision or layout signature calls for a full refresh, and
        // so does a long run of idle ticks, which EveryEditSourceReachesThePanelWithinOneTick
        // counts.
        if (! gate.needsFullRefresh (processor.getEditedPart(), processor.getProcessorRevision(), p.layoutSignature()))
        {
            p.refreshLight();
            return PanelTick::light;
        }
        // Taken before the refresh, so the gate gets the signature from both sides of it and can
        // tell whether the refresh itself altered the layout.
        const auto before = p.layoutSignature();
        p.refreshFromProcessor();
        gate.fullRefreshDone (before, p.layoutSignature());
        return PanelTick::full;
    }

    // Ticks until the panel settles into light ticks.
    void settle()
    {
        // The work is done in the condition. The loop ends on the first light tick, and after four
        // ticks at the latest, so a panel that keeps refreshing in full cannot hang the test.
        for (int i = 0; i < 4 && tick() == PanelTick::full; ++i)
        {
        }
    }

    // Writes to whichever part is being edited, then settles so that the new sections are laid out
    // before the caller looks at them.
    void setEngine (int engine)
    {
        processor.setPartParam (processor.getEditedPart(), "engine", (float) engine);
        settle();
    }

    // Every shown section lies inside the panel without overlapping another, and every visible
    // control lies inside its section's plate without overlapping another control.
    void expectCleanGeometry (const std::string& where)
    {
        const auto& sections = panel().getSections();
        const auto shownIndices = panel().visibleSectionIndices();
        for (size_t a = 0; a < shownIndices.size(); ++a)
        {
            const auto& s = sections[(size_t) shownIndices[a]];
            const auto name = where + " " + s.title.toStdString();
            // An empty rectangle intersects nothing, so a section that was not laid out would slip
            // through the overlap check below.
            EXPECT_FALSE (s.boxRect.isEmpty()) << name;
            EXPECT_TRUE (panel().getLocalBounds().contains (s.boxRect)) << name;
            // Starting at a + 1 compares each pair once and no section with itself.
            for (size_t b = a + 1; b < shownIndices.size(); ++b)
                EXPECT_FALSE (s.boxRect.intersects (sections[(size_t) shownIndices[b]].boxRect))
                    << name << " overlaps " << sections[(size_t) shownIndices[b]].title;
            // The plate is the box less 4 px on each side: a box of 200 x 100 leaves 192 x 92 for
            // controls and title.
            const auto plate = s.boxRect.reduced (4);
            std::vector<juce::Rectangle<int>> placed;
            for (const auto& c : s.controls)
            {
                // Hidden controls may share the place of a visible one, as an operator's ratio and
                // fixed-Hz knobs do, so counting them would report false overlaps.
                if (! c.control->isVisible())
                    continue;
                const auto r = c.control->getBounds();
                EXPECT_TRUE (plate.contains (r)) << name << " " << c.paramId << " " << r.toString() << " outside " << plate.toString();
                for (const auto& other : placed)
                    EXPECT_FALSE (r.intersects (other)) << name << " " << c.paramId << " overlaps a neighbour";
                placed.push_back (r);
            }
            if (! s.nameRect.isEmpty())
                EXPECT_TRUE (plate.contains (s.nameRect)) << name << " title";
        }
        expectWholeTitles (where);
    }

    // Every shown section's title is painted whole, without an ellipsis or a cut, at each of the
    // editor's scales: the panel's own painting goes through a glyph recorder, and the caption
    // glyphs painted in a section's title area must be those of its whole title.
    void expectWholeTitles (const std::string& where)
    {
        const auto caption = makeCaptionFont();
        const auto& sections = panel().getSections();
        const auto shownIndices = panel().visibleSectionIndices();
        for (float scale : kEditorScales)
        {
            // The image covers the whole scaled panel, because text outside the clip region may
            // not be drawn at all. A panel 1016 px wide takes 1270 pixels at 1.25.
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) panel().getWidth() * scale),
                               juce::roundToInt ((float) panel().getHeight() * scale), true);
            GlyphRecorder recorder (image);
            {
                juce::Graphics g (recorder);
                g.addTransform (juce::AffineTransform::scale (scale));
                // Calling paint() directly leaves the child components out, so the captions of the
                // knobs do not mix with the section titles.
                panel().paint (g);
            }
            for (int index : shownIndices)
            {
                const auto& s = sections[(size_t) index];
                // On the MOD tab a section of role 2 is expected to paint its title without the
                // first word: "MOD 3" would become "3". Titles are painted in capitals, so the
                // expected text is raised too.
                const bool cell = panel().getCurrentTab() == SoundDesignTab::mod && s.modRole == 2;
                const auto text = (cell ? s.title.fromFirstOccurrenceOf (" ", false, false) : s.title).toUpperCase();
                const auto area = s.nameRect.toFloat();
                std::vector<int> painted;
                // Squeezed text is drawn in a horizontally scaled font, which is not equal to the
                // caption font, so its glyphs are not collected and the comparison fails. The
                // margins, 1 px to the left and 4 px below, allow for origins that lie on the
                // baseline rather than in the middle of the letter.
                for (const auto& glyph : recorder.glyphs)
                    if (glyph.font == caption && glyph.at.x >= area.getX() - 1.0f && glyph.at.x <= area.getRight()
                        && glyph.at.y >= area.getY() && glyph.at.y <= area.getBottom() + 4.0f)
                        painted.push_back (glyph.number);
                // Compares the numbers in drawing order, so a dropped letter, an added ellipsis or
                // another title's glyph in the area shows as a difference.
                EXPECT_EQ (painted, wholeTitleGlyphs (caption, text))
                    << where << " at " << scale * 100.0f << " %: \"" << text << "\" cut in a title area "
                    << s.nameRect.getWidth() << " px wide, needs " << caption.getStringWidthFloat (text) << " px";
            }
        }
    }

    // Writes one image per scale: "synth-fm" becomes synth-fm-100.png and synth-fm-200.png. It
    // also creates the folder, on which DrawsEveryEngineAndTheModTab relies when it writes the tab
    // strip afterwards.
    void writeSnapshots (const juce::String& name)
    {
        auto folder = juce::SystemStats::getEnvironmentVariable ("OX4_GALLERY_DIR", {});
        const auto dir = folder.isNotEmpty() ? juce::File (folder)
                                             : juce::File::getCurrentWorkingDirectory().getChildFile ("ox4-sounddesign");
        dir.createDirectory();
        for (float scale : { 1.0f, 2.0f })
        {
            const auto image = OX4Test::renderComponent (panel(), scale);
            const auto file = dir.getChildFile (name + "-" + juce::String (juce::roundToInt (scale * 100)) + ".png");
            EXPECT_TRUE (OX4Test::writePng (image, file)) << file.getFullPathName();
        }
    }
};
} // namespace

TEST_F (AdvancedPanelTest, UnknownTabsSelectSynthAndOnlyAClickStoresTheTab)
{
    openDrawer();
    auto& strip = panel().getTabStrip();
    ASSERT_EQ (strip.buttons.size(), 5u);
    const char* labels[] = { "AI", "SYNTH", "FX", "MOD", "MIX" };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (strip.buttons[i]->getButtonText(), labels[i]);

    // Tab ids are not button positions: id 0 lights button 1 (SYNTH) and id 2 lights button 3
    // (MOD).
    for (int id : { 4, 5, -1 })
    {
        // Leaves tab 0 first; otherwise an unknown id that was simply ignored would look the same
        // as one that selects SYNTH.
        panel().setCurrentTab (2);
        panel().setCurrentTab (id);
        EXPECT_EQ (panel().getCurrentTab(), 0) << id;
        EXPECT_TRUE (strip.buttons[1]->getToggleState()) << id;
        EXPECT_FALSE (strip.buttons[3]->getToggleState()) << id;
    }
    // None of the setCurrentTab() calls above reached the stored tab.
    EXPECT_EQ (processor.soundDesignTab.load(), 0);

    // triggerClick() only posts a message in JUCE, so the click happens while the message loop
    // runs on the next line.
    strip.buttons[3]->triggerClick();
    runMessageLoop (50);
    EXPECT_EQ (panel().getCurrentTab(), 2);
    EXPECT_EQ (processor.soundDesignTab.load(), 2);
    panel().setCurrentTab (0);   // as a generation outcome does: not stored
    EXPECT_EQ (processor.soundDesignTab.load(), 2);

    openDrawer();   // reopening shows the last clicked tab
    EXPECT_EQ (panel().getCurrentTab(), 2);
    EXPECT_TRUE (panel().getTabStrip().buttons[3]->getToggleState());
}

TEST_F (AdvancedPanelTest, PromptAndWideStatesAreReportedOncePerTransition)
{
    openDrawer();
    int prompt = 0, wide = 0;
    panel().onPromptTabChanged = [&] { ++prompt; };
    panel().onWideTabChanged = [&] { ++wide; };
    // Going from tab 0 to tab 2 changes neither state, so neither callback runs.
    panel().setCurrentTab (2);
    EXPECT_EQ (prompt + wide, 0);
    panel().setCurrentTab (3);
    EXPECT_EQ (prompt, 1);
    EXPECT_EQ (wide, 0);
    EXPECT_TRUE (panel().isPromptTabActive());
    // One switch with two transitions: the prompt tab is left, which raises its count to 2, and
    // the wide tab is entered.
    panel().setCurrentTab (9);
    EXPECT_EQ (prompt, 2);
    EXPECT_EQ (wide, 1);
    EXPECT_TRUE (panel().isWideTabActive());
    // Selecting the current tab again is no transition, so the sum stays at 2 + 1.
    panel().setCurrentTab (9);
    EXPECT_EQ (prompt + wide, 3);
}

TEST_F (AdvancedPanelTest, TheMixTabShowsTheMixerWhichTheTicksFeed)
{
    ASSERT_TRUE (pumpMessagesUntil ([this] { return processor.hasHandledStartupMessage(); }, 60000));
    openDrawer (1256, 624);
    auto& mixer = panel().getMixerPanel();
    EXPECT_FALSE (mixer.isVisible());
    panel().setCurrentTab (9);
    EXPECT_TRUE (mixer.isVisible());
    EXPECT_TRUE (panel().visibleSectionIndices().empty());
    // The mixer fills the panel except for 12 px at the sides and 10 px above and below, so a
    // panel 1256 px wide leaves it 1232.
    EXPECT_EQ (mixer.getBounds(), juce::Rectangle<int> (12, 10, panel().getWidth() - 24, panel().getHeight() - 20));
    for (int part = 0; part < 16; ++part)
    {
        EXPECT_EQ (mixer.getStrip (part).getOutput().getText(), "OUT Main") << part;
        EXPECT_FALSE (mixer.getStrip (part).getBounds().isEmpty()) << part;
    }
    settle();

    // A level moved by the host shows on the next light tick.
    processor.getParameterTree().getParameter ("part3Level")->setValueNotifyingHost (0.0f);
    tick();
    // Parameter names count parts from 1 and strips from 0, so "part3Level" belongs to strip 2.
    // The expected text is formatted from the stored value, which keeps the test independent of
    // the parameter's range.
    EXPECT_EQ (mixer.getStrip (2).getLevelLabel().getText(), mixerLevelText (processor.getParameterTree().getRawParameterValue ("part3Level")->load()));
    settle();

    // What part 1 plays lights its meter on a light tick and is taken from the processor.
    processor.setPlayConfigDetails (0, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    // Uses up the full refreshes that are still due, so the tick after the rendering can be a
    // light one and prove that the light path feeds the meters.
    settle();
    renderBlocks (processor, 20, 256, { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110) } });
    EXPECT_EQ (tick(), PanelTick::light);
    EXPECT_GT (mixer.getStrip (0).getShownMeterDb(), -36.0f);
    // Part 2 played nothing, so its meter rests at the -36 dB floor that part 1 has to exceed.
    EXPECT_EQ (mixer.getStrip (1).getShownMeterDb(), -36.0f);
    // Reading a peak also resets it, so 0 here means that the tick has already collected it.
    EXPECT_EQ (processor.takePartPeak (0), 0.0f);

    // Off the MIX tab the strips keep their texts but the meters are still drained, as they are
    // while the editor is hidden.
    panel().setCurrentTab (0);
    EXPECT_FALSE (mixer.isVisible());
    const auto shownLevel = mixer.getStrip (2).getLevelLabel().getText();
    processor.getParameterTree().getParameter ("part3Level")->setValueNotifyingHost (1.0f);
    renderBlocks (processor, 4, 256, {});
    // Collects the peaks of the blocks just rendered although the mixer is hidden; otherwise they
    // would wait and flash up when it is shown again.
    panel().drainMeters();
    EXPECT_EQ (processor.takePartPeak (0), 0.0f);
    EXPECT_EQ (mixer.getStrip (2).getLevelLabel().getText(), shownLevel);
    // A light refresh on another tab must leave the strip texts alone as well, not only the
    // draining of the meters.
    panel().refreshLight();
    EXPECT_EQ (mixer.getStrip (2).getLevelLabel().getText(), shownLevel);
    panel().setCurrentTab (9);   // showing it again brings the strips up to date
    EXPECT_NE (mixer.getStrip (2).getLevelLabel().getText(), shownLevel);
    processor.releaseResources();
}

TEST_F (AdvancedPanelTest, EachEngineShowsItsSectionsInCleanGeometry)
{
    openDrawer();
    // Indexed by engine number in the order of kEngineNames. The titles stand in the order in
    // which the panel lists them, since the lists are compared whole.
    const std::vector<std::vector<const char*>> engineSections = {
        { "OSC 1", "OSC 2", "OSC 1 Wavetable", "OSC 2 Wavetable" },
        { "FM Algo", "OP 1", "OP 2", "OP 3", "OP 4", "OP 5", "OP 6" },
        { "Excitation", "String Body" },
        { "Source", "Grain Scan", "Grain Cloud" },
        { "Spectrum", "Harmonics", "Position" },
        { "Body", "Resonance" },
        { "Layer A", "Layer B", "Unison", "Shape", "Morph" },
    };
    const std::vector<juce::String> bottom { "Pitch", "Sub / Noise", "Filter", "Filter 2", "Filter Env", "Amp Env", "Voice", "Drive / Out" };
    for (int engine = 0; engine <= 6; ++engine)
    {
        setEngine (engine);
        std::vector<juce::String> expected { "Engine" };
        for (const auto* title : engineSections[(size_t) engine])
            expected.push_back (title);
        expected.insert (expected.end(), bottom.begin(), bottom.end());
        EXPECT_EQ (shownTitles(), expected) << engine;
        // Walks the sections that are not shown too: a control still visible in one of them would
        // be left over from the engine selected before.
        for (const auto& s : panel().getSections())
            for (const auto& c : s.controls)
                if (c.control->isVisible())
                    EXPECT_TRUE (std::find (expected.begin(), expected.end(), s.title) != expected.end()) << s.title << " " << engine;
        expectCleanGeometry (kEngineNames[engine]);
    }
    panel().setCurrentTab (2);
    expectCleanGeometry ("mod");
}

TEST_F (AdvancedPanelTest, OperatorCaptionClickSwitchesToFixedHzInOneUndoStep)
{
    openDrawer();
    setEngine (1);
    auto& ratio = control ("OP 3", "fmOp3Ratio");
    auto& fixedHz = control ("OP 3", "fmOp3FixedHz");
    auto& fixedSwitch = control ("OP 3", "fmOp3Fixed");
    EXPECT_TRUE (ratio.isVisible());
    EXPECT_FALSE (fixedHz.isVisible());
    EXPECT_FALSE (fixedSwitch.isVisible());
    // Both knobs occupy the same place, so exactly one of them may be visible at a time.
    EXPECT_EQ (ratio.getBounds(), fixedHz.getBounds());

    // A click on the caption strip at the top of the knob.
    const auto clickCaption = [] (ParamControl& c) {
        auto* slider = c.getSlider();
        // Halfway across and 6 px below the slider's top edge, where the caption is. Press and
        // release happen at the same point, so the gesture is a click and not a drag.
        const juce::Point<float> onCaption ((float) slider->getWidth() / 2.0f, 6.0f);
        c.mouseDown (OX4Test::mouseEvent (*slider, onCaption, OX4Test::leftButton()));
        c.mouseUp (OX4Test::mouseEvent (*slider, onCaption, juce::ModifierKeys()));
    };
    clickCaption (ratio);
    EXPECT_EQ (value ("fmOp3Fixed"), 1.0f);
    // The baseline for the second click, which must add exactly one entry to the undo history.
    const int afterFirst = historySize();
    // No tick has run since the click, so the control itself has to bring about the swap of the
    // two knobs.
    EXPECT_FALSE (ratio.isVisible());
    EXPECT_TRUE (fixedHz.isVisible());
    EXPECT_FALSE (fixedSwitch.isVisible());

    // The fixed-Hz caption switches back, again as one entry.
    nowMs += 1000.0;
    clickCaption (fixedHz);
    EXPECT_EQ (value ("fmOp3Fixed"), 0.0f);
    EXPECT_EQ (historySize(), afterFirst + 1);
    EXPECT_TRUE (ratio.isVisible());

    // Takes back only the second click, so the operator is in fixed-Hz mode again. Undo changes
    // the processor, and the panel follows with the ticks of settle().
    ASSERT_TRUE (processor.undoEdit());
    settle();
    EXPECT_EQ (value ("fmOp3Fixed"), 1.0f);
    EXPECT_FALSE (ratio.isVisible());
    EXPECT_TRUE (fixedHz.isVisible());
}

TEST_F (AdvancedPanelTest, IneffectiveControlsAreDimmedButStayEditable)
{
    openDrawer();
    // Routing 1 gives filter 2 an effect. This is the undimmed state against which the next change
    // is compared.
    processor.setPartParam (0, "filterRouting", 1.0f);
    settle();
    auto& cutoff = control ("Filter 2", "filter2Cutoff");
    EXPECT_FALSE (section ("Filter 2").dimmed);
    EXPECT_EQ (cutoff.getAlpha(), 1.0f);

    processor.setPartParam (0, "filterRouting", 0.0f);
    EXPECT_EQ (tick(), PanelTick::full);
    EXPECT_TRUE (section ("Filter 2").dimmed);
    for (const char* id : { "filter2Cutoff", "filter2Reso", "filter2EnvAmt", "filter2KeyTrk" })
    {
        // JUCE stores a component's alpha in 8 bits, so 0.32 comes back as 82/255, about 0.3216;
        // hence the tolerance.
        EXPECT_NEAR (control ("Filter 2", id).getAlpha(), 0.32f, 0.005f) << id;
        EXPECT_TRUE (control ("Filter 2", id).isEnabled()) << id;
    }
    // The type selector stays bright while the four knobs beside it are dimmed.
    EXPECT_EQ (control ("Filter 2", "filter2Type").getAlpha(), 1.0f);

    // Exactly one of the LFO rate and sync note is dimmed.
    const auto lfoDims = [&] { return std::make_pair (control ("LFO 1", "lfoRate").dimmedByRule, control ("LFO 1", "lfoSyncNote").dimmedByRule); };
    // The pair is rate, then sync note. With sync off the rate counts and the note is dimmed;
    // switching sync on reverses both.
    EXPECT_EQ (lfoDims(), std::make_pair (false, true));
    processor.setPartParam (0, "lfoSync", 1.0f);
    tick();
    EXPECT_EQ (lfoDims(), std::make_pair (true, false));

    // A dimmed knob still writes its value.
    cutoff.setValueAsUserEdit (1234.0);
    EXPECT_NEAR (value ("filter2Cutoff"), 1234.0f, 0.5f);
}

TEST_F (AdvancedPanelTest, EveryEditSourceReachesThePanelWithinOneTick)
{
    openDrawer();
    settle();
    // The reference is kept across all the refreshes below, so the test also relies on the panel
    // updating its controls instead of rebuilding them.
    auto& cutoff = *control ("Filter", "filterCutoff").getSlider();
    // Reads the widget and not the processor, because the question is what the user sees after the
    // tick.
    const auto expectShows = [&] (float v) { EXPECT_NEAR (cutoff.getValue(), v, 0.5) << "shows " << cutoff.getValue(); };

    processor.setPartParam (0, "filterCutoff", 2000.0f);   // any writer of the part store
    EXPECT_EQ (tick(), PanelTick::full);
    expectShows (2000.0f);
    EXPECT_EQ (tick(), PanelTick::full);   // once more after a refresh that changed something
    EXPECT_EQ (tick(), PanelTick::light);

    {
        // Turns the write into one undoable entry. The scope closes before settle(), so the edit
        // is complete when it is undone.
        const ScopedUndoableEdit edit (processor);
        processor.setPartParam (0, "filterCutoff", 3000.0f);
    }
    settle();
    ASSERT_TRUE (processor.undoEdit());   // undo
    EXPECT_EQ (tick(), PanelTick::full);
    expectShows (2000.0f);
    settle();

    // Written while part 0 is still being edited, so the value can appear only once part 1 is
    // selected.
    processor.setPartParam (1, "filterCutoff", 500.0f);
    processor.selectEditedPart (1);   // another edited part
    EXPECT_EQ (tick(), PanelTick::full);
    expectShows (500.0f);
    settle();

    // A preset load replaces the sound as a whole.
    ASSERT_TRUE (processor.loadDefaultSound());
    EXPECT_EQ (tick(), PanelTick::full);
    // Part 1 is still the edited part. The expected cutoff is read from the processor, so the test
    // does not depend on the default sound's settings.
    expectShows (processor.getPartParamById (1, "filterCutoff", 0.0f));
    EXPECT_TRUE (shown ("OP 1"));
    settle();

    // A host parameter moved by automation counts as a change too.
    auto* level = processor.getParameterTree().getParameter ("part2Level");
    level->setValueNotifyingHost (0.25f);
    EXPECT_EQ (tick(), PanelTick::full);
    settle();

    // The safety refresh after 300 idle ticks (settle ended on the first light one).
    int lights = 1;
    // The tick that ends this loop is the full one and is not counted.
    while (tick() == PanelTick::light)
        ++lights;
    // The light tick that ended settle() is the first and 298 more follow in the loop, so the
    // 300th idle tick is the full one. The next tick is light again, as the safety refresh changed
    // nothing.
    EXPECT_EQ (lights, 299);
    EXPECT_EQ (tick(), PanelTick::light);

    // A hidden editor's first visible tick refreshes in full.
    EXPECT_EQ (tick (true), PanelTick::full);
}

TEST_F (AdvancedPanelTest, EngineChangeRelaysTheTabOutOnTheNextTick)
{
    openDrawer();
    setEngine (0);
    EXPECT_TRUE (shown ("OSC 1"));
    const auto before = section ("Filter").boxRect;
    processor.setPartParam (0, "engine", 6.0f);
    // A single tick instead of settle(), since the new layout must be complete after the first
    // refresh.
    tick();
    for (const char* gone : { "OSC 1", "OSC 2", "OSC 1 Wavetable", "OSC 2 Wavetable" })
        EXPECT_FALSE (shown (gone)) << gone;
    for (const char* title : { "Layer A", "Layer B", "Unison", "Shape", "Morph" })
    {
        EXPECT_TRUE (shown (title)) << title;
        EXPECT_FALSE (section (title).boxRect.isEmpty()) << title;
    }
    // Controls of the engine that was left still exist and can be looked up; they are only hidden.
    EXPECT_FALSE (control ("OSC 1", "osc1Pw").isVisible());
    EXPECT_TRUE (control ("Layer A", "wtPosA").isVisible());
    EXPECT_EQ (section ("Filter").boxRect, before);   // the engine area keeps its height
}

TEST_F (AdvancedPanelTest, DrawerKeepsTheMinimumWidthAndFillsTheViewport)
{
    openDrawer (150, 400);
    // Below 200 px the panel stops shrinking and becomes wider than its drawer of 150.
    EXPECT_EQ (panel().getWidth(), 200);
    openDrawer (1016, 2000);
    // A viewport taller than the content stretches the panel to its full height.
    EXPECT_EQ (panel().getHeight(), 2000);
    openDrawer (1016, 300);
    // A viewport that is too short leaves the panel at the height its content needs, which is more
    // than the 300 px that can be seen.
    EXPECT_EQ (panel().getHeight(), panel().contentHeightFor (panel().getWidth()));
    EXPECT_GT (panel().getHeight(), 300);
}

TEST_F (AdvancedPanelTest, DrawsEveryEngineAndTheModTab)
{
    openDrawer();
    for (int engine = 0; engine <= 6; ++engine)
    {
        setEngine (engine);
        writeSnapshots (juce::String ("synth-") + kEngineNames[engine]);
    }
    panel().setCurrentTab (2);
    // Sets both the source and the destination of one modulation slot, so the picture shows a
    // route in use.
    processor.setPartParam (0, "mod1Src", 1.0f);
    processor.setPartParam (0, "mod1Dst", 2.0f);
    settle();
    writeSnapshots ("mod");
    const auto image = OX4Test::renderComponent (panel());
    EXPECT_EQ (image.getWidth(), panel().getWidth());

    // The tab strip on its own, as the header shows it.
    auto& strip = panel().getTabStrip();
    // A temporary parent: adding the strip here takes it away from its present parent, while the
    // panel still refers to it.
    juce::Component header;
    header.setLookAndFeel (&lookAndFeel);
    header.addAndMakeVisible (strip);
    header.setBounds (0, 0, 320, 30);
    strip.setBounds (header.getLocalBounds());
    const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile ("ox4-sounddesign");
    auto folder = juce::SystemStats::getEnvironmentVariable ("OX4_GALLERY_DIR", {});
    // The folder exists because writeSnapshots() has created it above.
    EXPECT_TRUE (OX4Test::writePng (OX4Test::renderComponent (header, 2.0f),
                                    (folder.isNotEmpty() ? juce::File (folder) : dir).getChildFile ("tabs-200.png")));
    // The strip outlives this local header, so it is taken out before the header is destroyed.
    header.removeChildComponent (&strip);
    header.setLookAndFeel (nullptr);
}

TEST_F (AdvancedPanelTest, DefaultSoundShowsTheFmSectionsWithOperatorSixFixed)
{
    // Loaded before the drawer opens, so the panel's first layout already starts from this sound.
    ASSERT_TRUE (processor.loadDefaultSound());
    openDrawer();
    settle();
    const std::vector<juce::String> expected { "Engine", "FM Algo", "OP 1", "OP 2", "OP 3", "OP 4", "OP 5", "OP 6",
                                               "Pitch", "Sub / Noise", "Filter", "Filter 2", "Filter Env", "Amp Env",
                                               "Voice", "Drive / Out" };
    EXPECT_EQ (shownTitles(), expected);
    EXPECT_GT (value ("fmOp6Fixed"), 0.5f);
    // Operator 6 is fixed and shows its Hz knob in place of the ratio, while operator 1 follows
    // the ratio.
    EXPECT_TRUE (control ("OP 6", "fmOp6FixedHz").isVisible());
    EXPECT_FALSE (control ("OP 6", "fmOp6Ratio").isVisible());
    EXPECT_TRUE (control ("OP 1", "fmOp1Ratio").isVisible());
    expectCleanGeometry ("default sound");
}

TEST_F (AdvancedPanelTest, AKnobDraggedInThePanelChangesWhatThePartPlays)
{
    processor.loadInitSound (0);
    openDrawer();
    setEngine (0);
    processor.setPlayConfigDetails (0, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    // Plays the same note from a reset state on each call, so two results differ only by the
    // parameters changed in between.
    const auto render = [this] {
        processor.resetVoicesAndFx();
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        // The energy of the sample-to-sample differences: how much high-frequency content there is.
        double energy = 0.0;
        float last = 0.0f;
        // 40 blocks of 256 samples are about 213 ms at 48 kHz. Only the second half is measured,
        // which keeps the start of the note out of the result.
        for (int block = 0; block < 40; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            // The note-on belongs to the first block only; left in the buffer, it would start the
            // note again in each block.
            midi.clear();
            for (int i = 0; i < 256; ++i)
            {
                const float x = buffer.getSample (0, i);
                if (block >= 20)
                    energy += (double) (x - last) * (x - last);
                // Updated in the unmeasured blocks as well, so the first measured difference is
                // between two neighbouring samples and not a jump from 0.
                last = x;
            }
        }
        return energy;
    };
    processor.setPartParam (0, "filterCutoff", 200.0f);
    // Brings the knob to 200 Hz before the drag, which starts from the value the slider shows.
    settle();
    const double dark = render();

    auto& knob = control ("Filter", "filterCutoff");
    ASSERT_TRUE (knob.isVisible());
    auto* slider = knob.getSlider();
    const juce::Point<float> centre ((float) slider->getWidth() / 2.0f, (float) slider->getHeight() / 2.0f);
    slider->mouseDown (OX4Test::mouseEvent (*slider, centre, OX4Test::leftButton()));
    // Dragging 150 px upwards raises the value. The events go straight to the slider, so the edit
    // is done when these calls return.
    slider->mouseDrag (OX4Test::mouseEvent (*slider, centre.translated (0.0f, -150.0f), OX4Test::leftButton(), 1, true));
    slider->mouseUp (OX4Test::mouseEvent (*slider, centre.translated (0.0f, -150.0f), OX4Test::leftButton(), 1, true));
    EXPECT_GT (value ("filterCutoff"), 1000.0f);
    const double bright = render();
    // Opening the filter lets more high frequencies through. A factor of three is well beyond a
    // small change in level.
    EXPECT_GT (bright, dark * 3.0) << dark << " -> " << bright;
    processor.releaseResources();
}

TEST_F (AdvancedPanelTest, InactiveModSectionsLookInactiveButStayEditable)
{
    openDrawer();
    settle();
    // LFO 2 has no route in this sound, so its section counts as inactive, yet its controls still
    // accept edits.
    EXPECT_FALSE (section ("LFO 2").active);
    EXPECT_TRUE (control ("LFO 2", "lfo2Rate").isEnabled());
    EXPECT_FALSE (section ("MOD 3").active);
    EXPECT_TRUE (control ("MOD 3", "mod3Amt").isEnabled());

    processor.setPartParam (0, "mod3Src", 9.0f);   // LFO2 routed to the pitch
    processor.setPartParam (0, "mod3Dst", 1.0f);
    tick();
    // One route activates two sections: the slot that holds it and the LFO that it uses as its
    // source.
    EXPECT_TRUE (section ("LFO 2").active);
    EXPECT_TRUE (section ("MOD 3").active);

    // Engine sections of another engine are inactive, hidden and disabled; FM Algo stays enabled.
    setEngine (2);
    EXPECT_FALSE (section ("OSC 1").active);
    EXPECT_FALSE (control ("OSC 1", "osc1Pw").isEnabled());
    EXPECT_TRUE (control ("FM Algo", "fmFeedback").isEnabled());
}

namespace
{
// The FX tab of the default sound (distortion, modulation, reverb, equaliser).
class AdvancedPanelFxTest : public AdvancedPanelTest
{
protected:
    void openDefaultSoundOnFxTab()
    {
        // An earlier row of a test may have left another part selected.
        processor.selectEditedPart (0);
        ASSERT_TRUE (processor.loadDefaultSound());
        // Forgets the load, so the next undo finds the test's own edit and not the loading of the
        // sound.
        processor.clearUndoHistory();
        openDrawer();
        panel().setCurrentTab (SoundDesignTab::fx);
        settle();
    }

    // Searches by effect kind and not by slot number, so the tests do not depend on the order of
    // the chain. If a kind occurred twice, the first section would be returned.
    const FxTabView::Section& fxSection (FxKind kind)
    {
        for (const auto& s : panel().getFxView().getSections())
            if (s->type == (int) kind)
                return *s;
        throw std::runtime_error ("no such effect in the chain");
    }

    // The position counts from 0 within the section's controls and is not range-checked.
    ParamControl& fxControl (FxKind kind, int position) { return *fxSection (kind).controls[(size_t) position]; }

    // Every effect-slot control whose widget shows something else than the edited part holds.
    std::vector<juce::String> fxControlsBehindTheModel()
    {
        std::vector<juce::String> behind;
        for (const auto& s : panel().getFxView().getSections())
            for (const auto& c : s->controls)
            {
                // The widgets hold the value in different forms: combo ids start at 1, so the id
                // less 1 is compared with the rounded value, and a toggle is on above 0.5. A held
                // 2.0 therefore expects combo id 3.
                const double held = c->getCurrentValue();
                double shown = 0.0, expected = held;
                if (auto* slider = c->getSlider())
                    shown = slider->getValue();
                else if (auto* combo = c->getCombo())
                    shown = combo->getSelectedId() - 1, expected = std::round (held);
                else
                    shown = c->getToggle()->getToggleState() ? 1.0 : 0.0, expected = held > 0.5 ? 1.0 : 0.0;
                // The tolerance is absolute up to 1 and relative above: 0.0001 for a value of 0.5,
                // but 0.1 for one of 1000, where float rounding is coarser.
                if (std::abs (shown - expected) > 1.0e-4 * std::max (1.0, std::abs (expected)))
                    behind.push_back (c->paramId + " shows " + juce::String (shown) + " of " + juce::String (expected));
            }
        return behind;
    }
};

// The modulation unit's depth is slot parameter 3 of slot 2 on the default sound.
constexpr int kModDepth = 2;
// The same knob as kModDepth: position 2 counted from 0 is P3 in the parameter ids, which count
// from 1.
const char* const kModDepthSlotParam = "fxSlot2P3";
} // namespace

TEST_F (AdvancedPanelFxTest, EffectControlsFollowEveryOutsideChangeOnTheNextFullRefresh)
{
    processor.setPlayConfigDetails (0, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    // Declared outside the rows because one step creates the panel and a later one uses it.
    std::unique_ptr<QuickControlPanel> quickControls;
    const auto linkDepthToQuickControl = [this] { processor.linkQuickControl (0, 0, kModDepthSlotParam); };

    // Each outside path: what it needs first, then the change itself. Before it, the depth knob
    // shows the value it was turned to.
    const struct
    {
        const char* path;
        std::function<void()> prepare;
        std::function<void()> change;
    } rows[] = {
        { "undo", [] {}, [this] { ASSERT_TRUE (processor.undoEdit()); } },
        { "redo",
          [this] {
              // Redo needs an undone edit, so the knob's own edit is taken back first.
              ASSERT_TRUE (processor.undoEdit());
              fxControl (FxKind::Modulation, kModDepth).refreshFromModel();   // as its own drag end would
          },
          [this] { ASSERT_TRUE (processor.redoEdit()); } },
        { "preset load", [] {}, [this] { ASSERT_TRUE (processor.loadDefaultSound()); } },
        { "AI result",
          [] {},
          [this] {
              // A copy of the current sound that differs only in the depth, so the effect kinds
              // stay the same and just one value has to follow.
              auto sound = processor.captureEditSnapshot ("generated");
              sound.values[kModDepthSlotParam] = 0.15f;
              ASSERT_TRUE (processor.applyPresetSnapshot (sound, true));
          } },
        { "quick control",
          [&] {
              linkDepthToQuickControl();
              quickControls = std::make_unique<QuickControlPanel> (processor);
              quickControls->tick();
          },
          [&] {
              // The synchronous notification runs the slider's listeners before the call returns;
              // the block after it lets the audio side pass the value on to the linked depth.
              quickControls->getRow (0).getSlider().setValue (0.3, juce::sendNotificationSync);
              runBlock();
          } },
        { "host automation",
          linkDepthToQuickControl,
          [this] {
              // The host moves the quick control and not the depth itself, which changes through
              // the link when the block is processed.
              processor.getParameterTree().getParameter ("part1QC1")->setValueNotifyingHost (0.7f);
              runBlock();
          } },
        { "part with the same effect kinds",
          [this] {
              // Part 1 becomes a copy of part 0 except for the depth. With the same effects in
              // both parts, the layout gives no hint of the change, and the knobs must still take
              // the other part's values.
              auto values = processor.capturePartSnapshot (0, {}).values;
              values[kModDepthSlotParam] = 0.05f;
              processor.writePartValues (1, values);
          },
          [this] { processor.selectEditedPart (1); } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.path);
        processor.linkQuickControl (0, 0, {});
        openDefaultSoundOnFxTab();
        auto& depth = fxControl (FxKind::Modulation, kModDepth);
        // A user edit, so the undo row has an entry to take back. At 0.9 it also lies apart from
        // the 0.15, 0.3, 0.7 and 0.05 that other rows set.
        depth.setValueAsUserEdit (0.9);   // the knob itself
        settle();
        ASSERT_NEAR (depth.getSlider()->getValue(), 0.9, 1.0e-4);
        row.prepare();
        runBlock();   // the audio thread has taken every edit so far
        settle();
        const double before = depth.getSlider()->getValue();

        row.change();
        EXPECT_EQ (tick(), PanelTick::full);
        // Without this check, a path that did nothing would pass the next comparison with knob and
        // model both unchanged.
        EXPECT_NE (depth.getCurrentValue(), before) << "the path changed nothing";
        EXPECT_NEAR (depth.getSlider()->getValue(), depth.getCurrentValue(), 1.0e-4);
        // Looks at the whole chain, as a preset or another part can change more than the depth. On
        // failure the list names the controls that lag behind.
        EXPECT_EQ (fxControlsBehindTheModel(), std::vector<juce::String>());
        // Each row that needs a quick-control panel creates its own, so none carries over to the
        // next.
        quickControls.reset();
    }
    processor.releaseResources();
}

TEST_F (AdvancedPanelFxTest, ModulationRateIsDimmedWhileSyncedAndStaysDraggable)
{
    openDefaultSoundOnFxTab();
    // The positions are bare indices, so the caption and the combo box are asserted below before
    // the test relies on them.
    auto& rate = fxControl (FxKind::Modulation, 1);
    auto& sync = fxControl (FxKind::Modulation, 6);
    ASSERT_EQ (rate.getCaptionLabel().getText(), "RATE");
    ASSERT_NE (sync.getCombo(), nullptr);
    EXPECT_EQ (sync.getCombo()->getText(), "1/2");
    EXPECT_TRUE (rate.dimmedByRule);
    EXPECT_NEAR (rate.getAlpha(), 0.32f, 0.005f);
    EXPECT_TRUE (rate.isEnabled());
    EXPECT_EQ (fxControl (FxKind::Modulation, 2).getAlpha(), 1.0f) << "the depth has an effect";

    // A dimmed knob still turns, and its value is written.
    auto* slider = rate.getSlider();
    ASSERT_TRUE (slider->isVisible());
    const double shown = slider->getValue();
    const juce::Point<float> centre ((float) slider->getWidth() / 2.0f, (float) slider->getHeight() / 2.0f);
    slider->mouseDown (OX4Test::mouseEvent (*slider, centre, OX4Test::leftButton()));
    slider->mouseDrag (OX4Test::mouseEvent (*slider, centre.translated (0.0f, -80.0f), OX4Test::leftButton(), 1, true));
    slider->mouseUp (OX4Test::mouseEvent (*slider, centre.translated (0.0f, -80.0f), OX4Test::leftButton(), 1, true));
    EXPECT_GT (rate.getCurrentValue(), shown + 0.1);

    // The rule's dimming and a switched-off slot's each hold the knob at 0.32 alone.
    const int modSlot = fxSection (FxKind::Modulation).slot;
    // The two causes must not multiply: sync on in a slot that is off gives 0.32 and not 0.32 x
    // 0.32, about 0.10. The fifth row repeats the first to show that full brightness returns after
    // both have applied.
    const struct
    {
        int syncItem;
        bool slotOn;
        float alpha;
    } rows[] = { { 0, true, 1.0f }, { 2, true, 0.32f }, { 2, false, 0.32f }, { 0, false, 0.32f }, { 0, true, 1.0f }, { 1, true, 0.32f } };
    for (const auto& row : rows)
    {
        // Item 0 is the unsynced setting; the other items used here hand the timing to a note
        // value and dim the rate.
        sync.setValueAsUserEdit (row.syncItem);
        panel().getFxView().getModel().setSlotOn (modSlot, row.slotOn);
        settle();
        EXPECT_EQ (rate.dimmedByRule, row.syncItem != 0) << row.syncItem << " " << row.slotOn;
        EXPECT_NEAR (rate.getAlpha(), row.alpha, 0.005f) << row.syncItem << " " << row.slotOn;
        EXPECT_TRUE (rate.isEnabled());
    }

    // The rule reads each slot as its own kind: the delay's wow dims with its flutter at 0,
    // while the same position of the reverb beside it stays bright.
    auto& model = panel().getFxView().getModel();
    // The slot now holds another kind of effect, so the knobs below are looked up anew after
    // settling, and the modulation controls are not used again.
    model.changeSlotType (modSlot, (int) FxKind::Delay);
    settle();
    auto& wow = fxControl (FxKind::Delay, 7);
    auto& flutter = fxControl (FxKind::Delay, 8);
    ASSERT_EQ (wow.getCaptionLabel().getText(), "WOW");
    flutter.setValueAsUserEdit (0.0);
    settle();
    EXPECT_TRUE (wow.dimmedByRule);
    // Position 7 means something else in the reverb, so a rule that went by position alone would
    // dim this knob too.
    EXPECT_FALSE (fxControl (FxKind::Reverb, 7).dimmedByRule);
    flutter.setValueAsUserEdit (0.5);
    settle();
    EXPECT_FALSE (wow.dimmedByRule);
}
