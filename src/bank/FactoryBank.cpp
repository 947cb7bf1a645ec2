/*
 * Flattens the constant sound sheets into preset records, one for each sheet, group after group.
 * Rows that name an effect parameter go through the catalogue lookup on the way, and the others
 * keep their value. One function makes a new bank at each call; the other keeps a single result in
 * a function-local static and hands out a reference to it.
 */
#include "bank/FactoryBank.h"

#include "bank/SoundSheet.h"
#include "params/FxParamCatalogue.h"

#include <cstring>

namespace
{
// The record takes over the sheet's text pointers, not the characters, so those strings must
// outlive it. Null tags are dropped wherever they stand: { "arp", "house", "chord", "dance",
// nullptr } gives four tags.
FactoryPreset presetFromSheet (const SoundSheet& sheet)
{
    FactoryPreset preset;
    preset.name = sheet.name;
    preset.description = sheet.description;
    for (const char* tag : sheet.tags)
        if (tag != nullptr)
            preset.tags.push_back (tag);
    // Each row yields exactly one entry, so this capacity is enough for the whole loop.
    preset.values.reserve (sheet.rowCount);
    for (std::size_t i = 0; i < sheet.rowCount; ++i)
    {
        const SheetRow& row = sheet.rows[i];
        // In House Arp, { "fxSlot4P2", 90, "fxPeq1Freq" } is stored as the normalised form of 90,
        // while { "filterCutoff", 1400 } is stored as 1400. The identifier stored is the slot's,
        // not the effect parameter's.
        preset.values.push_back (row.fxParam != nullptr
                                     ? makePresetValue (row.id, fxParamToNormalised (row.fxParam, row.value))
                                     : makePresetValue (row.id, row.value));
    }
    return preset;
}

} // namespace

std::vector<FactoryPreset> buildFactoryPresetBank()
{
    // This order decides the position of the sounds in the bank: a group inserted in the middle
    // moves all the sounds behind it.
    const SheetGroup groups[] = { bassSheets(),     leadSheets(),     keysSheets(),      padSheets(),
                                  pluckSheets(),    arpSheets(),      bellSheets(),      modalSheets(),
                                  brassSheets(),    ensembleSheets(), wavetableSheets(), textureSheets(),
                                  droneSheets(),    fxSheets(),       fmExtraSheets() };
    std::vector<FactoryPreset> bank;
    for (const SheetGroup& group : groups)
        for (std::size_t i = 0; i < group.count; ++i)
            bank.push_back (presetFromSheet (group.sheets[i]));
    return bank;
}

double fxParamToNormalised (const char* fxParamId, double realValue)
{
    const auto& catalogue = getFxParamCatalogue();
    for (int kind = 0; kind < kFxKindCount; ++kind)
    {
        const auto& specs = catalogue[(std::size_t) kind];
        // Compares characters, because equal identifiers written in different files need not share
        // an address. The first match in kind order wins.
        for (const auto& spec : specs)
            if (std::strcmp (spec.id, fxParamId) == 0)
                return static_cast<double> (spec.toNormalised (static_cast<float> (realValue)));
    }
    // Reached when no kind has the identifier. There is no error, so a misspelt fxParam in a sheet
    // puts its raw number in the bank, such as 90 for a frequency.
    return realValue;
}

const std::vector<FactoryPreset>& getFactoryPresetBank()
{
    static const std::vector<FactoryPreset> bank = buildFactoryPresetBank();
    return bank;
}
