/*
 * Checks the lookups that turn a parameter id into help text, and the captions that link the FM
 * operators' controls. getCatalogueHelpText answers for patch parameters and effect-slot ids and
 * falls back to kNoDescriptionText, while findFxHelpText is keyed by the effects' own spec ids.
 * Slot texts are compared with the live effect catalogue, so those expectations follow its
 * contents; a few counts, lengths and sentences are pinned literally.
 */
#include "ui/foundation/HelpTexts.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"
#include "params/ParamIds.h"

#include <gtest/gtest.h>

TEST (HelpTexts, EveryPerPartParameterHasItsOwnDescription)
{
    for (const auto& id : patchParamIds())
    {
        const auto text = getCatalogueHelpText (id);
        EXPECT_NE (text, kNoDescriptionText) << id;
        EXPECT_TRUE (text.isNotEmpty()) << id;
    }
}

TEST (HelpTexts, UnknownIdentifierFallsBackToTheStandardText)
{
    EXPECT_EQ (getCatalogueHelpText ("noSuchParameter"), kNoDescriptionText);
}

TEST (HelpTexts, EffectSlotParametersExplainWhatEachKindDoesWithThem)
{
    // Slot and parameter numbers in an id count from 1, while the parameter lists count from 0, so
    // fxSlot1P1 pairs with catalogue[kind][0].
    const auto first = getCatalogueHelpText ("fxSlot1P1");
    EXPECT_TRUE (first.startsWith ("Chain slot 1, parameter 1. What it controls depends on the effect in this slot: "));
    EXPECT_TRUE (first.endsWith ("."));
    const auto& catalogue = getFxParamCatalogue();
    EXPECT_TRUE (first.contains (juce::String ("Modulation = ") + catalogue[1][0].shortLabel));
    EXPECT_TRUE (first.contains (juce::String ("Filter = ") + catalogue[8][0].shortLabel));

    const auto last = getCatalogueHelpText ("fxSlot8P12");
    EXPECT_TRUE (last.startsWith ("Chain slot 8, parameter 12. "));
    int kindsWithTwelve = 0;
    for (int kind = 1; kind <= 8; ++kind)
    {
        const auto name = juce::String (fxTypeChoices[kind]) + " = ";
        const bool hasTwelve = catalogue[static_cast<size_t> (kind)].size() >= 12;
        // Counted so that the closing sentence is demanded only when no kind has a twelfth
        // parameter; a kind that has one must be named in the text instead.
        kindsWithTwelve += hasTwelve ? 1 : 0;
        EXPECT_EQ (last.contains (name), hasTwelve) << kind;
    }
    if (kindsWithTwelve == 0)
        EXPECT_TRUE (last.endsWith ("No effect uses this many parameters, so it does nothing."));
}

TEST (HelpTexts, EveryEffectParameterHasAnEntryInTheEffectTable)
{
    int count = 0;
    for (const auto& specs : getFxParamCatalogue())
        for (const auto& spec : specs)
        {
            EXPECT_TRUE (findFxHelpText (spec.id).isNotEmpty()) << spec.id;
            ++count;
        }
    // Pinned, so adding or removing an effect parameter means changing this number as well.
    EXPECT_EQ (count, 61);
    EXPECT_EQ (findFxHelpText ("fxCompRatio"),
               "How strongly levels above the threshold are reduced. 1 = none, 20 = heavy; the top setting is a limiter.");
    EXPECT_TRUE (findFxHelpText ("fxSlot1P1").isEmpty());
}

TEST (FmOperatorCaptions, RecordsTieEachOperatorsParametersTogether)
{
    const auto& captions = getFmOperatorCaptions();
    ASSERT_EQ (captions.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        const auto n = std::to_string (i + 1);
        EXPECT_EQ (captions[i].ratioId, "fmOp" + n + "Ratio");
        EXPECT_EQ (captions[i].fixedHzId, "fmOp" + n + "FixedHz");
        EXPECT_EQ (captions[i].fixedId, "fmOp" + n + "Fixed");
    }
    EXPECT_EQ (captions[0].fixedTooltip.size(), 139u);
    EXPECT_EQ (captions[0].ratioTooltip.size(), 84u);
    // Compares addresses: the lookup has to return a pointer into the caption table itself, not to
    // a copy.
    EXPECT_EQ (findFmCaptionByFixedHzId ("fmOp3FixedHz"), &captions[2]);
    EXPECT_EQ (findFmCaptionByFixedHzId ("fmOp3Ratio"), nullptr);
    EXPECT_EQ (findFmCaptionByFixedId ("fmOp6Fixed"), &captions[5]);

    const auto levels = collectOperatorParamIds ("fmOpLevel");
    EXPECT_EQ (levels[0].getParamID(), "fmOp1Level");
    EXPECT_EQ (levels[5].getVersionHint(), 1);
    // An unknown family still gives a first element that can be read, with an empty id.
    EXPECT_TRUE (collectOperatorParamIds ("noFamily")[0].getParamID().isEmpty());
}
