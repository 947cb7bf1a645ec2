// The processor's sixteen part engines and the binding of their parameter pointers.

#include "processor/PluginProcessor.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Checks how the processor's sixteen part engines get their parameter pointers. Each engine has a
// params set, read by position through at(): within a set the addresses must differ, and across
// engines they must match at the host positions and differ elsewhere. The later tests look
// pointers up by identifier, compare one bound value with its default, and probe the ends of the
// part range. The numbers here are positions for ParamPointers::at, so they must follow if those
// fields move.
constexpr int kHostPositions[] = { 72, 126, 139 }; // hostBypass, masterTranspose, mpeEnabled

bool isHostPosition (int position)
{
    for (int p : kHostPositions)
        if (p == position)
            return true;
    return false;
}

class PartBindingTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the temporary home and JUCE's
    // initialiser exist before the processor and outlive it.
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    OrvexSynthAudioProcessor processor;
};

TEST_F (PartBindingTest, EveryFieldOfEverySetIsBoundAndDistinct)
{
    for (int part = 0; part < OrvexSynthAudioProcessor::kNumParts; ++part)
    {
        SCOPED_TRACE ("part " + std::to_string (part));
        const auto& set = processor.getPartEngine (part)->params;
        std::set<const float*> seen;
        for (int position = 0; position < ParamPointers::kCount; ++position)
        {
            const float* field = set.at (position);
            EXPECT_NE (field, nullptr) << ParamPointers::identifierAt (position);
            seen.insert (field);
        }
        // Two positions bound to one address collapse into one set entry, so the count falls below
        // kCount.
        EXPECT_EQ (seen.size(), (size_t) ParamPointers::kCount);
    }
}

TEST_F (PartBindingTest, HostFieldsAreSharedAndPartFieldsArePartOwn)
{
    const auto& first = processor.getPartEngine (0)->params;
    for (int part = 1; part < OrvexSynthAudioProcessor::kNumParts; ++part)
    {
        const auto& other = processor.getPartEngine (part)->params;
        for (int position = 0; position < ParamPointers::kCount; ++position)
        {
            // Part 0 is the reference: host positions must hold its very address, so one write
            // reaches the engines together, while other positions need storage of their own.
            if (isHostPosition (position))
                EXPECT_EQ (other.at (position), first.at (position)) << ParamPointers::identifierAt (position);
            else
                EXPECT_NE (other.at (position), first.at (position)) << ParamPointers::identifierAt (position);
        }
    }
}

TEST_F (PartBindingTest, LookupSendsHostIdentifiersToTheHostAndTheRestToTheColumn)
{
    auto& engine0 = *processor.getPartEngine (0);
    auto& engine5 = *processor.getPartEngine (5);

    const float* bypass = processor.findParameterPointer ("hostBypass", engine0);
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (processor.findParameterPointer ("hostBypass", engine5), bypass);
    // The tree hands out a pointer to an atomic float. The cast only lets the addresses be
    // compared; nothing is read through it.
    EXPECT_EQ (bypass, reinterpret_cast<const float*> (processor.getParameterTree().getRawParameterValue ("hostBypass")));

    const int column = engine5.paramIndex.columnOf ("filterCutoff");
    // Stops the test on a negative column, which the cast to size_t below would turn into a huge
    // index.
    ASSERT_GE (column, 0);
    EXPECT_EQ (processor.findParameterPointer ("filterCutoff", engine5), &engine5.paramIndex.values[(size_t) column]);

    // A mixer parameter is neither instrument-wide nor per-part sound: nothing to bind.
    EXPECT_EQ (processor.findParameterPointer ("part1Level", engine0), nullptr);
    EXPECT_EQ (processor.findParameterPointer ("", engine0), nullptr);
}

TEST_F (PartBindingTest, PartsStartFromTheDefaultsAndShareOneNoteAgeCounter)
{
    const auto* cutoffDefinition = processor.findPatchParam ("filterCutoff");
    ASSERT_NE (cutoffDefinition, nullptr);
    // getDefaultValue is normalised to 0..1 while the engine's field holds the plain value, so the
    // default is converted before the exact comparison.
    const float cutoffDefault = cutoffDefinition->convertFrom0to1 (cutoffDefinition->getDefaultValue());

    const auto* counter = processor.getPartEngine (0)->pool.ageCounter;
    for (int part = 0; part < OrvexSynthAudioProcessor::kNumParts; ++part)
    {
        const auto* engine = processor.getPartEngine (part);
        EXPECT_EQ (*engine->params.filterCutoff, cutoffDefault);
        EXPECT_EQ (engine->pool.ageCounter, counter);
    }
    // The shared counter is not the one inside part 0's pool, so part 0 is redirected like the
    // others.
    EXPECT_NE (counter, &processor.getPartEngine (0)->pool.ownAgeCounter);
    EXPECT_EQ (processor.getMaxVoices(), 32);
}

TEST_F (PartBindingTest, PartIndexOutsideTheSixteenPartsGivesNoEngine)
{
    EXPECT_EQ (processor.getPartEngine (-1), nullptr);
    EXPECT_EQ (processor.getPartEngine (16), nullptr);
    EXPECT_NE (processor.getPartEngine (15), nullptr);
}
} // namespace
