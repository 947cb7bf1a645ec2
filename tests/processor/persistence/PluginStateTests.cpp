// The plug-in state: what a written state restores, the version-1 migration, the refusal of
// blobs that are not a state (with the logged reason), and random damage that must never crash.

#include "processor/support/ProcessorFixture.h"

#include "processor/persistence/PluginState.h"

#include <random>
#include <thread>

namespace
{
// Saves from and loads into the fixture's processor. Tests that must show a value came out of the
// blob either change or reset this processor after saving, or load into a second one.
struct PluginState : ProcessorFixture
{
    LogCapture log;

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void load (const juce::MemoryBlock& block) { processor.setStateInformation (block.getData(), (int) block.getSize()); }

    // Packs hand-written XML in the binary form that a host would hand back. The text must be well
    // formed, because the parse result is dereferenced directly.
    static juce::MemoryBlock wrap (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    }

    // A state as this build writes it, changed by the given edit of its document.
    juce::MemoryBlock edited (const std::function<void (juce::XmlElement&)>& change)
    {
        // Both temporaries live until the end of the statement, so the pointer from the first save
        // stays valid during the read. The size comes from a second save, which has the same
        // length because nothing changes in between.
        auto xml = juce::AudioProcessor::getXmlFromBinary (save().getData(), (int) save().getSize());
        change (*xml);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    // The part is counted from 0. The fallback of -1 lies outside the values these tests expect,
    // so it cannot pass for a real one.
    float value (int part, const char* identifier) { return processor.getPartParamById (part, identifier, -1.0f); }

    // Empty when nothing has been logged, so a comparison with an expected line fails instead of
    // reading before the start of the list.
    juce::String lastLine() { return log.lines().isEmpty() ? juce::String() : log.lines()[log.lines().size() - 1]; }
};

// Finds the part by its index attribute, not by its position. Returns nullptr when there is none;
// the callers use the result unchecked, so they may ask only for parts that a saved state
// contains. The root must have a parts element.
juce::XmlElement* partElement (juce::XmlElement& root, int index)
{
    for (auto* part : root.getChildByName ("parts")->getChildWithTagNameIterator ("part"))
        if (part->getIntAttribute ("index") == index)
            return part;
    return nullptr;
}
} // namespace

TEST_F (PluginState, WrittenStateHasTheDocumentLayout)
{
    const auto block = save();
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    // Nine bytes of framing: four of magic, four of length and a closing zero. This has to be an
    // ASSERT, because the unsigned subtractions below would wrap around for a shorter block.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length counts the text alone, without the eight header bytes and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const juce::String text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) block.getSize() - 9);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // Fixes the start of the text literally, including the order of the attributes and the default
    // of 32 voices. The space after the XML declaration stands where a line break would otherwise
    // be.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OX4 stateVersion=\"2\" maxVoices=\"32\""));

    auto xml = juce::parseXML (text);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAM");
    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        params += child != nullptr ? 1 : 0;
    // Exact counts, here and for the part attributes below: adding or removing a saved parameter
    // has to come with a change to these numbers.
    EXPECT_EQ (params, 213);
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "parts");
    EXPECT_NE (xml->getChildByName ("MidiLearn"), nullptr);
    int parts = 0;
    for (auto* part : xml->getChildByName ("parts")->getChildWithTagNameIterator ("part"))
    {
        // Compares with the running count, so the parts must come in the order 0 to 15 without a
        // gap.
        EXPECT_EQ (part->getIntAttribute ("index"), parts++);
        EXPECT_EQ (part->getNumAttributes(), 2 + 333);
    }
    EXPECT_EQ (parts, 16);
}

// Sets one thing of each kind a state carries, restores it into a new processor, and then checks
// that the new one writes the same bytes.
TEST_F (PluginState, RoundTripRestoresEverything)
{
    processor.setPartParam (3, "filterCutoff", 1234.5f);
    processor.setPartParam (3, "fxSlot2", 3.0f);
    processor.setPartParam (3, "fxSlot2P4", 0.3125f);
    processor.setPartParam (15, "osc1Wave", 2.0f);
    // Quotes, angle brackets and an ampersand need escaping in an XML attribute, so this prompt
    // tests both the writing and the reading.
    processor.getLastPromptSlots().set (3, "glassy \"bells\" <&>");
    // Must come before the preset name is set, because the name goes to whichever part is being
    // edited.
    processor.selectEditedPart (3);
    processor.setEditedPartPresetName ("My Sound");
    processor.getPartEngine (3)->assigned.store (1);
    processor.setMaxVoices (77);
    // This call takes the normalised value from 0 to 1, and the check below reads the same scale
    // back.
    processor.getParameterTree().getParameter ("masterVolume")->setValueNotifyingHost (0.3f);
    auto& router = processor.getParameterRouter();
    router.bind (7, router.indexOf ("filterReso"));
    router.bind (120, router.indexOf ("masterVolume"));
    const auto saved = save();

    // Everything changes, then the state comes back.
    OrvexSynthAudioProcessor other;
    other.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (other.getEditedPart(), 3);
    EXPECT_EQ (other.getMaxVoices(), 77);
    // Compared with what the first processor reads back, not with the 1234.5 that was set, so
    // rounding in the parameter's range does not matter.
    EXPECT_FLOAT_EQ (other.getPartParamById (3, "filterCutoff", 0.0f), processor.getPartParamById (3, "filterCutoff", 0.0f));
    EXPECT_EQ (other.getPartParamById (3, "fxSlot2", 0.0f), 3.0f);
    EXPECT_FLOAT_EQ (other.getPartParamById (3, "fxSlot2P4", 0.0f), processor.getPartParamById (3, "fxSlot2P4", 0.0f));
    EXPECT_EQ (other.getPartParamById (15, "osc1Wave", 0.0f), 2.0f);
    EXPECT_EQ (other.getLastPromptSlots().get (3), "glassy \"bells\" <&>");
    EXPECT_EQ (other.getPartPresetName (3), "My Sound");
    EXPECT_EQ (other.getPartEngine (3)->assigned.load(), 1);
    // A neighbour that was not assigned, to show that the flag is restored per part.
    EXPECT_EQ (other.getPartEngine (4)->assigned.load(), 0);
    EXPECT_NEAR (other.getParameterTree().getParameter ("masterVolume")->getValue(), 0.3f, 1.0e-6f);
    EXPECT_EQ (other.getParameterRouter().bindingOf (7), router.indexOf ("filterReso"));
    EXPECT_EQ (other.getParameterRouter().bindingOf (120), router.indexOf ("masterVolume"));
    // A controller that was never bound reads -1.
    EXPECT_EQ (other.getParameterRouter().bindingOf (8), -1);
    EXPECT_EQ (other.getStateStatus(), OrvexSynthAudioProcessor::stateRestored);

    // And the restored instrument writes the same bytes again.
    juce::MemoryBlock again;
    other.getStateInformation (again);
    // The sizes are passed explicitly, so the comparison goes past zero bytes and covers the whole
    // block.
    EXPECT_EQ (std::string ((const char*) again.getData(), again.getSize()), std::string ((const char*) saved.getData(), saved.getSize()));
}

TEST_F (PluginState, SlotValuesSurviveTheirKindWhateverTheAttributeOrder)
{
    processor.setPartParam (2, "fxSlot1", 4.0f);
    processor.setPartParam (2, "fxSlot1P1", 0.77f);
    processor.setPartParam (2, "fxSlot8", 2.0f);
    processor.setPartParam (2, "fxSlot8P12", 0.11f);
    // Read back after setting, so the later comparison is with the stored values and not with the
    // literals.
    const float p1 = value (2, "fxSlot1P1");
    const float p12 = value (2, "fxSlot8P12");

    // The slot values come before their kinds in the document.
    const auto reordered = edited ([] (juce::XmlElement& root)
    {
        auto* part = partElement (root, 2);
        // A copy of all the attributes, needed because they are removed from the element before
        // being added again.
        juce::StringPairArray attributes;
        for (int i = 0; i < part->getNumAttributes(); ++i)
            attributes.set (part->getAttributeName (i), part->getAttributeValue (i));
        part->removeAllAttributes();
        // These four go in first, so fxSlot1P1 and fxSlot8P12 now stand ahead of fxSlot1 and
        // fxSlot8. A loader that applied the attributes one by one would set the values before
        // their kinds.
        for (const auto* name : { "fxSlot1P1", "fxSlot8P12", "index", "assigned" })
            part->setAttribute (name, attributes[name]);
        for (const auto& key : attributes.getAllKeys())
            if (! part->hasAttribute (key))
                part->setAttribute (key, attributes[key]);
    });
    // Clears the live part, so that values found after the load can only come from the document.
    processor.resetPartToDefaults (2);
    load (reordered);
    EXPECT_EQ (value (2, "fxSlot1"), 4.0f);
    EXPECT_FLOAT_EQ (value (2, "fxSlot1P1"), p1);
    EXPECT_EQ (value (2, "fxSlot8"), 2.0f);
    EXPECT_FLOAT_EQ (value (2, "fxSlot8P12"), p12);
}

// Version 1 stored the damping the other way round, so a load turns x into 1 - x, kept within 0 to
// 1. 0.3 becomes 0.7; 1.5 would give -0.5 and ends at 0; -0.2 would give 1.2 and ends at 1.
TEST_F (PluginState, VersionOneStatesMigrateTheStringDamping)
{
    processor.setPartParam (0, "ksDamping", 0.5f);
    processor.setPartParam (2, "ksDamping", 0.25f);
    const auto old = edited ([] (juce::XmlElement& root)
    {
        root.setAttribute ("stateVersion", 1);
        partElement (root, 0)->setAttribute ("ksDamping", 0.3);
        partElement (root, 1)->setAttribute ("ksDamping", 1.5);
        partElement (root, 3)->setAttribute ("ksDamping", -0.2);
        partElement (root, 2)->removeAttribute ("ksDamping");
    });
    // Changed after the state was taken. Part 2 has no damping in the document, so it must end at
    // the default and not at this 0.9 or the earlier 0.25.
    processor.setPartParam (2, "ksDamping", 0.9f);
    load (old);
    EXPECT_NEAR (value (0, "ksDamping"), 0.7f, 1.0e-6f);
    EXPECT_FLOAT_EQ (value (1, "ksDamping"), 0.0f);
    EXPECT_FLOAT_EQ (value (3, "ksDamping"), 1.0f);
    EXPECT_FLOAT_EQ (value (2, "ksDamping"), defaultOf ("ksDamping"));   // absent: the part's reset value
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateRestored);
}

TEST_F (PluginState, BlobsThatAreNotAStateAreRefusedWithTheirReason)
{
    const juce::String notState ("the data is not an XML plugin state");
    // Builds a block by hand in the layout of a saved state. The length is a separate argument, so
    // it can disagree with the text that follows.
    auto header = [] (juce::uint32 magic, juce::uint32 length, const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) magic);
        out.writeInt ((int) length);
        out.write (text.data(), text.size());
        out.writeByte (0);
        return block;
    };
    const auto good = save();
    auto truncated = good;
    // Keeps the magic and the full length field but only half the bytes, so the XML breaks off in
    // the middle.
    truncated.setSize (good.getSize() / 2);
    auto damagedMagic = good;
    // Flips one bit of the first byte, 0x56 to 0x16, and leaves the rest of the state intact.
    static_cast<char*> (damagedMagic.getData())[0] ^= 0x40;

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        juce::String reason;
    };
    // The rows down to the oversized one never become an XML document and share one reason. The
    // wrapped ones are well-formed XML and fail on the root name, the version or the missing
    // parts. The foreign root carries a valid version and is still refused for its name. "abc"
    // reads as the integer 0, which is why the reason names version 0.
    const std::vector<Case> cases {
        { "empty", {}, notState },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8), notState },
        { "wrong magic", damagedMagic, notState },
        { "zero length", header (0x21324356, 0, "<OX4/>"), notState },
        { "length with top bit", header (0x21324356, 0x80000006u, "<OX4/>"), notState },
        { "not xml", header (0x21324356, 9, "not xml!!"), notState },
        { "truncated", truncated, notState },
        { "oversized junk", header (0x21324356, 4u << 20, std::string (4u << 20, '\x9c')), notState },
        { "foreign root", wrap ("<Foo stateVersion=\"2\"><parts/></Foo>"), "unknown root element <Foo> (this build writes <OX4>)" },
        { "unversioned", wrap ("<OX4><parts/></OX4>"), "no stateVersion (written before versioning)" },
        { "newer", wrap ("<OX4 stateVersion=\"3\"><parts/></OX4>"), "stateVersion 3 is newer than this build (2)" },
        { "not a number", wrap ("<OX4 stateVersion=\"abc\"><parts/></OX4>"), "stateVersion 0 is not a version this plugin ever wrote" },
        { "negative", wrap ("<OX4 stateVersion=\"-4\"><parts/></OX4>"), "stateVersion -4 is not a version this plugin ever wrote" },
        { "no parts", wrap ("<OX4 stateVersion=\"2\"/>"), "stateVersion 2 but no <parts> element" },
        { "version 1 without parts", wrap ("<OX4 stateVersion=\"1\"/>"), "stateVersion 1 but no <parts> element" },
    };

    // A value that is not the default, set once before the loop, to show that no refused blob
    // touches the sound.
    processor.setPartParam (0, "filterCutoff", 777.0f);
    const float cutoff = value (0, "filterCutoff");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        // Each case must log its own reason as the last line, so a row that logged nothing would
        // be compared with the previous row's line.
        EXPECT_EQ (lastLine(), "OX4 state not opened: " + c.reason + " -- starting from the default sound");
        // Despite the wording of the log line, a processor that already has a sound keeps it.
        EXPECT_EQ (value (0, "filterCutoff"), cutoff);
    }
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateOpenFailed);
}

// The status goes from fresh to failed, and a good load lifts it to restored. A later failure does
// not take it back, since the instrument still holds the state restored before.
TEST_F (PluginState, AFailureMovesOnlyAFreshStatus)
{
    const auto foreign = wrap ("<Foo/>");
    load (foreign);
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateOpenFailed);
    load (save());
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateRestored);
    load (foreign);
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateRestored);
}

TEST_F (PluginState, LongerLengthFieldReadsToTheEndAndDecimalVersionsTruncate)
{
    auto block = wrap ("<OX4 stateVersion=\"2.7\" maxVoices=\"4\"><parts edited=\"7\"/></OX4>");
    // The second 32-bit word is the length field. 100000 is far more than the text has, and the
    // load must stop at the end of the block.
    static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 100000);
    load (block);
    // Version 2.7 is read as the integer 2 and is accepted; rounded up to 3 it would be refused as
    // newer.
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateRestored);
    // The 4 asked for is raised to the minimum of 8.
    EXPECT_EQ (processor.getMaxVoices(), 8);
    // The edited part is taken from the parts element even though it contains no part.
    EXPECT_EQ (processor.getEditedPart(), 7);
}

TEST_F (PluginState, PartsTheStateDoesNotNameAreReset)
{
    // Part 5 gets a sound, a prompt and the assigned flag but no element in the document below, so
    // all three must go back to their defaults.
    processor.setPartParam (5, "filterCutoff", 500.0f);
    processor.getLastPromptSlots().set (5, "prompt");
    processor.getPartEngine (5)->assigned.store (1);
    processor.selectEditedPart (4);
    // Index 16 is one past the last part, and the final element has no index at all. Neither may
    // land anywhere; part 0 staying at 1000 shows that a missing index is not taken for 0.
    load (wrap ("<OX4 stateVersion=\"2\" maxVoices=\"1000\"><parts edited=\"20\">"
                "<part index=\"0\" assigned=\"1\" filterCutoff=\"1000\"/>"
                "<part index=\"3\" assigned=\"1\" filterCutoff=\"2000\" presetName=\"A\"/>"
                "<part index=\"3\" assigned=\"1\" filterCutoff=\"3000\"/>"
                "<part index=\"16\" filterCutoff=\"100\"/><part filterCutoff=\"100\"/>"
                "</parts></OX4>"));
    EXPECT_NEAR (value (0, "filterCutoff"), 1000.0f, 0.5f);
    EXPECT_NEAR (value (3, "filterCutoff"), 3000.0f, 0.5f);   // the later element wins
    // The second element for part 3 has no preset name, so the "A" of the first must be gone: a
    // later element replaces the earlier one and is not merged with it.
    EXPECT_EQ (processor.getPartPresetName (3), "");
    EXPECT_FLOAT_EQ (value (5, "filterCutoff"), defaultOf ("filterCutoff"));
    EXPECT_EQ (processor.getLastPromptSlots().get (5), "");
    EXPECT_EQ (processor.getPartEngine (5)->assigned.load(), 0);
    EXPECT_EQ (processor.getPartEngine (5)->releaseAll.load(), 1);
    EXPECT_EQ (processor.getEditedPart(), 4);    // 20 keeps the edited part
    // The 1000 asked for is cut to the maximum of 256.
    EXPECT_EQ (processor.getMaxVoices(), 256);
}

// A preset name is drawn in the header and the rack: a restored one loses its control characters.
TEST_F (PluginState, ARestoredPresetNameLosesItsControlCharacters)
{
    // Control characters stand at the start, in the middle and at the end of the name, written as
    // character references. Only they go; the spaces between the words stay.
    load (wrap ("<OX4 stateVersion=\"2\"><parts edited=\"2\">"
                "<part index=\"2\" assigned=\"1\" presetName=\"&#1;Warm&#7; Tine&#x1f;&#127; EP&#10;\"/>"
                "</parts></OX4>"));
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateRestored);
    EXPECT_EQ (processor.getPartPresetName (2), "Warm Tine EP");
}

TEST_F (PluginState, UnusableBindingsBindNothing)
{
    auto& router = processor.getParameterRouter();
    // An existing binding that the document does not mention. The loop below expects it to be
    // gone, so a load replaces the bindings.
    router.bind (50, router.indexOf ("filterReso"));
    // Controllers 128 and -1 lie outside 0 to 127; the others lack a controller, have an empty
    // parameter or name an unknown one. Controller 9 is bound twice, and the later binding wins.
    load (wrap ("<OX4 stateVersion=\"2\"><MidiLearn>"
                "<Binding cc=\"128\" param=\"filterReso\"/><Binding cc=\"-1\" param=\"filterReso\"/>"
                "<Binding param=\"filterReso\"/><Binding cc=\"3\" param=\"\"/><Binding cc=\"4\" param=\"noSuchParam\"/>"
                "<Binding cc=\"9\" param=\"filterCutoff\"/><Binding cc=\"9\" param=\"filterReso\"/>"
                "</MidiLearn><parts/></OX4>"));
    for (int cc = 0; cc < 128; ++cc)
        EXPECT_EQ (router.bindingOf (cc), cc == 9 ? router.indexOf ("filterReso") : -1) << cc;
    EXPECT_EQ (processor.getMaxVoices(), 32);
}

TEST_F (PluginState, ARestoreClearsTheUndoHistoriesOnTheMessageThread)
{
    // The edit between begin and end gives the history something to lose.
    processor.beginUndoableEdit();
    processor.setPartParam (0, "filterCutoff", 900.0f);
    processor.endUndoableEdit ({});
    ASSERT_TRUE (processor.canUndo());
    const auto state = save();

    // From another thread the histories stay until the posted message runs.
    std::thread host ([&] { load (state); });
    // After the join the load is complete, yet the histories are still there: the clearing waits
    // as a message until the message loop runs.
    host.join();
    EXPECT_TRUE (processor.canUndo());
    runMessageLoop (50);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_EQ (processor.getUndoHistory (0)->size(), 0);
}

TEST_F (PluginState, APostedClearForAGoneProcessorDoesNothing)
{
    // Held by pointer so that it can be destroyed at a chosen moment. The order matters: the load
    // posts its message, the processor goes, and only then does the loop deliver the message.
    auto doomed = std::make_unique<OrvexSynthAudioProcessor>();
    const auto state = save();
    std::thread host ([&] { doomed->setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();
    doomed.reset();
    runMessageLoop (50);
    // There is no value left to check. The test passes by reaching this line without a crash.
    SUCCEED();
}

TEST_F (PluginState, RandomDamageNeverCrashesAndLeavesTheInstrumentPlaying)
{
    const auto good = save();
    // A fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random (20261216);
    processor.prepareToPlay (48000.0, 256);
    // The four kinds of damage take turns, 50 rounds each.
    for (int round = 0; round < 200; ++round)
    {
        auto blob = good;
        auto* bytes = static_cast<uint8_t*> (blob.getData());
        switch (round % 4)
        {
            case 0: // flipped bytes anywhere
                // The limit is drawn again on each pass, so a round flips between 1 and 16 bits;
                // the first pass always runs.
                for (int i = 0; i < 1 + (int) (random() % 16); ++i)
                    bytes[random() % blob.getSize()] ^= (uint8_t) (1u << (random() % 8));
                break;
            case 1: // cut short
                // The new size runs from 0 to one less than the full size, so empty blocks and
                // bare headers can occur.
                blob.setSize (random() % blob.getSize());
                break;
            case 2: // random bytes inside the text
                // Starts at byte 8, which leaves the magic and the length intact, so the damage
                // gets as far as the XML parser.
                for (int i = 0; i < 64; ++i)
                    bytes[8 + random() % (blob.getSize() - 8)] = (uint8_t) random();
                break;
            default: // wrong length field
                // Any 32-bit value, so the field may be too short, too long or negative when read
                // as signed.
                static_cast<juce::uint32*> (blob.getData())[1] = (juce::uint32) random();
                break;
        }
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        // Renders after every load, accepted or refused, so a state that only breaks the audio
        // side is caught too.
        runBlock();
    }
    // The instrument still takes a good state afterwards.
    load (good);
    // Random damage may leave odd but accepted values behind; a good state must still load over
    // them.
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateRestored);
    processor.releaseResources();
}

TEST_F (PluginState, QuickControlLinksRoundTripAndAStateWithoutThemLeavesThem)
{
    // Part and slot count from 0. The three links include the first part and slot, the last slot
    // and the last part.
    processor.linkQuickControl (0, 0, "filterCutoff");
    processor.linkQuickControl (3, 7, "fxSlot2P4");
    processor.linkQuickControl (15, 2, "osc1Wave");
    processor.setPartParam (3, "fxSlot2P4", 0.6f);
    const auto saved = save();

    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml->getChildByName ("QuickControls"), nullptr);
    // Only slots with a link are written: 3 elements, not one for each of the 16 x 8 slots.
    EXPECT_EQ (xml->getChildByName ("QuickControls")->getNumChildElements(), 3);
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "parts");

    // Another instrument with links of its own takes exactly the saved ones.
    OrvexSynthAudioProcessor other;
    // One link on a slot that the state also uses and one on a slot it does not. The first must be
    // replaced and the second removed.
    other.linkQuickControl (0, 0, "filterReso");
    other.linkQuickControl (5, 5, "aEnvA");
    other.setStateInformation (saved.getData(), (int) saved.getSize());
    for (int part = 0; part < 16; ++part)
        for (int slot = 0; slot < 8; ++slot)
        {
            const auto& entry = other.getQuickControl (part, slot);
            const juce::String expected = part == 0 && slot == 0 ? "filterCutoff"
                                        : part == 3 && slot == 7 ? "fxSlot2P4"
                                        : part == 15 && slot == 2 ? "osc1Wave" : "";
            EXPECT_EQ (entry.targetId, expected) << part << " " << slot;
            // The active flag must agree with the target: set for the three linked slots and clear
            // for the other 125.
            EXPECT_EQ (entry.active.load(), expected.isNotEmpty()) << part << " " << slot;
        }
    // The restored link follows its target: the quick control shows the restored value.
    auto* qc = other.getParameterTree().getParameter ("part4QC8");
    // The quick control holds a value from 0 to 1, so the target's own value is put through the
    // target's range before the two are compared.
    const auto& range = other.findPatchParam ("fxSlot2P4")->getNormalisableRange();
    EXPECT_NEAR (qc->getValue(), range.convertTo0to1 (other.getPartParamById (3, "fxSlot2P4", 0.0f)), 1.0e-4f);
    // Names shown to the host count from 1, so part 3 appears as P4 and slot 7 as QC8.
    EXPECT_EQ (qc->getName (64), "P4 fxSlot2P4");

    // A state written before links were saved loads as before: the links stay as they are.
    const auto older = edited ([] (juce::XmlElement& root) { root.removeChildElement (root.getChildByName ("QuickControls"), true); });
    other.linkQuickControl (6, 1, "filterReso");
    other.setStateInformation (older.getData(), (int) older.getSize());
    // With no QuickControls element, both the link made just now and the one restored earlier
    // survive.
    EXPECT_EQ (other.getQuickControl (6, 1).targetId, "filterReso");
    EXPECT_EQ (other.getQuickControl (0, 0).targetId, "filterCutoff");

    // Unusable links (no such part or slot, not a sound parameter) link nothing.
    load (wrap ("<OX4 stateVersion=\"2\"><QuickControls><Link part=\"16\" slot=\"0\" param=\"filterCutoff\"/>"
                "<Link part=\"1\" slot=\"8\" param=\"filterCutoff\"/><Link part=\"1\" slot=\"1\" param=\"masterVolume\"/>"
                "<Link part=\"2\" slot=\"4\" param=\"filterReso\"/></QuickControls><parts/></OX4>"));
    // Here the element is present, so it replaces all links: the three made at the start of the
    // test are gone, and only the one usable entry is left.
    for (int part = 0; part < 16; ++part)
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ (processor.getQuickControl (part, slot).targetId, part == 2 && slot == 4 ? "filterReso" : "") << part << " " << slot;
}

// The effect units of a part are built once per load, after its values are in: a reload of the
// same sounds builds none, and a damaged state (every part element repeated with other kinds)
// replaces each slot's unit at most once. Building units (each delay allocates seconds of
// buffer) was where the time of such loads went.
TEST_F (PluginState, ALoadBuildsEachEffectUnitAtMostOnce)
{
    processor.prepareToPlay (48000.0, 256);
    for (int part = 0; part < 16; ++part)
    {
        // Goes before the slot kinds are set, because loading a sound afterwards could overwrite
        // them.
        processor.loadInitSound (part);
        for (int slot = 1; slot <= 8; ++slot)
            processor.setPartParam (part, "fxSlot" + juce::String (slot), 2.0f);
    }
    const auto intact = save();
    // Lists the units by address, and comparing two lists shows whether any was replaced. The
    // pointers are only compared and never followed, as a unit may be gone by then.
    auto units = [this]
    {
        std::vector<const FxUnit*> list;
        for (int part = 0; part < 16; ++part)
            for (const auto& unit : processor.getPartEngine (part)->fx.ownedUnits)
                list.push_back (unit.get());
        return list;
    };
    // Replaced units still waiting to be freed, summed over all parts.
    auto retired = [this]
    {
        size_t count = 0;
        for (int part = 0; part < 16; ++part)
            count += processor.getPartEngine (part)->fx.retiredUnits.size();
        return count;
    };
    runBlock();
    runBlock();
    runBlock();
    // Clears away what the setup above replaced, so the counts below start at 0 and belong to the
    // loads alone.
    processor.freeRetiredUnits();
    ASSERT_EQ (retired(), 0u);
    const auto before = units();
    load (intact);
    // The same addresses in the same order, and with nothing retired either, no unit was built and
    // swapped in.
    EXPECT_EQ (units(), before);
    EXPECT_EQ (retired(), 0u);

    const auto damaged = edited ([] (juce::XmlElement& root)
    {
        auto* parts = root.getChildByName ("parts");
        // Collected before any copy is added, since adding to the list during the iteration would
        // bring the copies into it.
        juce::Array<juce::XmlElement*> originals;
        for (auto* part : parts->getChildWithTagNameIterator ("part"))
            originals.add (part);
        for (int copy = 0; copy < 10; ++copy)
            for (auto* original : originals)
            {
                auto* repeated = new juce::XmlElement (*original);
                // Copies 0 to 8 alternate between kinds 8 and 2, and the last, copy 9, sets 3.
                // Applied one at a time, starting from 2, each slot would change kind ten times.
                for (int slot = 1; slot <= 8; ++slot)
                    repeated->setAttribute ("fxSlot" + juce::String (slot), copy == 9 ? 3.0 : (copy % 2 == 0 ? 8.0 : 2.0));
                // The parts element takes ownership of the new child and deletes it with the
                // document.
                parts->addChildElement (repeated);
            }
    });
    load (damaged);
    // 128 in total, one per slot. Building a unit for each repeated element would give 1280. No
    // block is rendered between the load and this count.
    EXPECT_EQ (retired(), 16u * 8u);   // every delay replaced once, by the last element's reverb
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ (value (part, "fxSlot5"), 3.0f);
    processor.releaseResources();
}

TEST (OpenErrorText, OnlyTheStateMentionsTheDefaultSound)
{
    // The ending about the default sound is added for "state" only, since a preset file that fails
    // to open does not reset anything. The log checks of both the state and the preset tests rely
    // on this wording.
    EXPECT_EQ (makeOpenErrorText ("state", "why"), "OX4 state not opened: why -- starting from the default sound");
    EXPECT_EQ (makeOpenErrorText ("preset file", "why"), "OX4 preset file not opened: why");
}
