// Values that are not numbers, from a damaged state or from a host: every host parameter keeps a
// finite value (a state's gives the parameter's default, a host change keeps the last finite
// value), so the output stays finite and audible and the next saved state holds numbers only.

#include "processor/support/ProcessorFixture.h"

#include "params/ParamCatalogue.h"

#include <cmath>
#include <limits>

namespace
{
struct OddText
{
    const char* text;
    bool notANumber;   // read as a non-finite number; otherwise as 0 (clamped to the range)
};

const OddText kOddTexts[] = { { "nan", true },  { "NaN", true },  { "-nan", true }, { " nan ", true },
                              { "inf", true },  { "-inf", true }, { "abc", false }, { "", false } };

struct NonFiniteValues : ProcessorFixture
{
    LogCapture log;

    void SetUp() override
    {
        processor.loadInitSound (0);
        processor.getPartEngine (0)->assigned.store (1);
        processor.setPlayConfigDetails (0, 2, 48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
    }

    void TearDown() override { processor.releaseResources(); }

    std::unique_ptr<juce::XmlElement> savedXml()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    void load (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // A note on part 1, from silence.
    std::vector<float> playNote()
    {
        processor.reset();
        return renderBlocks (processor, 4, 256, { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    }

    static bool allFinite (const std::vector<float>& samples)
    {
        return std::all_of (samples.begin(), samples.end(), [] (float s) { return std::isfinite (s); });
    }

    // The numbers of the state written now that are not finite: "PARAM <id>" or "<part>:<id>".
    juce::StringArray nonFiniteInSavedState()
    {
        juce::StringArray found;
        const auto xml = savedXml();
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (! std::isfinite (param->getDoubleAttribute ("value")))
                found.add ("PARAM " + param->getStringAttribute ("id"));
        for (auto* part : xml->getChildByName ("parts")->getChildWithTagNameIterator ("part"))
            for (const auto& id : patchParamIds())
                if (! std::isfinite (part->getDoubleAttribute (id)))
                    found.add (part->getStringAttribute ("index") + ":" + id);
        return found;
    }

    float rawValueOf (const juce::RangedAudioParameter& parameter)
    {
        return processor.getParameterTree().getRawParameterValue (parameter.getParameterID())->load();
    }

    // What a host must never get after a bad value: a note on part 1 that is not finite or (where
    // audible is set) not heard, or a non-finite number in the next saved state.
    void expectNoteAndSavedStateFinite (bool audible)
    {
        const auto note = playNote();
        EXPECT_TRUE (allFinite (note));
        if (audible)
            EXPECT_GT (peakOf (note), 0.01f);
        EXPECT_EQ (nonFiniteInSavedState().joinIntoString (" "), "");
    }
};
} // namespace

TEST_F (NonFiniteValues, AStateValueThatIsNotANumberGivesTheParametersDefault)
{
    const auto base = savedXml();
    ASSERT_GT (peakOf (playNote()), 0.01f);
    for (const auto& odd : kOddTexts)
    {
        SCOPED_TRACE (juce::String ("\"") + odd.text + "\"");
        auto damaged = std::make_unique<juce::XmlElement> (*base);
        for (auto* param : damaged->getChildWithTagNameIterator ("PARAM"))
            param->setAttribute ("value", odd.text);
        const int before = log.lines().size();
        load (*damaged);
        const auto logged = log.lines();
        for (auto* parameter : processor.getParameters())
        {
            auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
            const auto id = ranged.getParameterID();
            SCOPED_TRACE (id);
            EXPECT_TRUE (std::isfinite (ranged.getValue()));
            EXPECT_TRUE (std::isfinite (rawValueOf (ranged)));
            if (! odd.notANumber)
                continue;
            EXPECT_EQ (ranged.getValue(), ranged.getDefaultValue());
            int naming = 0;
            for (int line = before; line < logged.size(); ++line)
                naming += logged[line].contains (" " + id + " ") ? 1 : 0;
            EXPECT_EQ (naming, 1);
        }
        expectNoteAndSavedStateFinite (odd.notANumber);
    }
}

TEST_F (NonFiniteValues, AHostChangeThatIsNotANumberKeepsTheLastFiniteValue)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (auto* parameter : processor.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        SCOPED_TRACE (ranged.getParameterID());
        const float defaultValue = ranged.getDefaultValue();
        for (const float last : { defaultValue < 0.5f ? 0.75f : 0.25f, defaultValue })
        {
            ranged.setValueNotifyingHost (last);
            const float held = ranged.getValue();
            for (const float bad : { nan, -nan, std::numeric_limits<float>::signaling_NaN() })
            {
                ranged.setValueNotifyingHost (bad);
                EXPECT_EQ (ranged.getValue(), held);
            }
            for (const float bad : { inf, -inf })
            {
                ranged.setValueNotifyingHost (bad);
                EXPECT_TRUE (std::isfinite (ranged.getValue()));
            }
        }
        ranged.setValueNotifyingHost (defaultValue);
        ranged.setValueNotifyingHost (nan);
        EXPECT_EQ (ranged.getValue(), defaultValue);
        EXPECT_TRUE (std::isfinite (rawValueOf (ranged)));
        expectNoteAndSavedStateFinite (true);
    }
}

// The per-part sound values of a state go through the part parameter store, which takes a
// value that is not a number as the parameter's default.
TEST_F (NonFiniteValues, PerPartSoundValuesThatAreNotNumbersGiveTheirDefaults)
{
    const auto base = savedXml();
    const auto identifiers = patchParamIds();
    for (const auto& odd : kOddTexts)
    {
        SCOPED_TRACE (juce::String ("\"") + odd.text + "\"");
        auto damaged = std::make_unique<juce::XmlElement> (*base);
        for (auto* part : damaged->getChildByName ("parts")->getChildWithTagNameIterator ("part"))
            for (const auto& id : identifiers)
                part->setAttribute (id, odd.text);
        load (*damaged);
        for (int part = 0; part < 16; ++part)
            for (const auto& id : identifiers)
            {
                const float value = processor.getPartParamById (part, id, 0.0f);
                if (odd.notANumber)
                    EXPECT_EQ (value, defaultOf (id.toRawUTF8())) << part << " " << id;
                else
                    EXPECT_TRUE (std::isfinite (value)) << part << " " << id;
            }
        expectNoteAndSavedStateFinite (odd.notANumber);
    }
}
