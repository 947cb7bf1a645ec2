#pragma once

#include <array>
#include <cstddef>

// The editable form of a factory sound: one constant table per sound, written in the order the
// sound's entries take in the bank. A row names a per-part sound parameter and its value in the
// parameter's own units; a row of an effect-slot parameter (fxSlot<s>P<k>) also names the effect
// parameter that the slot's kind has at position k, and then its value is in that effect
// parameter's units (the bank converts it to the slot's normalised value when it is built).
struct SheetRow
{
    const char* id;
    double value;
    const char* fxParam = nullptr;
};

// A sound: name, description, four or five tags (a fifth left null), and its rows.
struct SoundSheet
{
    const char* name;
    const char* description;
    std::array<const char*, 5> tags;
    const SheetRow* rows;
    std::size_t rowCount;
};

// The sounds of one group of the bank, in bank order.
struct SheetGroup
{
    const SoundSheet* sheets;
    std::size_t count;
};

template <std::size_t N>
constexpr SoundSheet makeSheet (const char* name, const char* description, std::array<const char*, 5> tags,
                                const SheetRow (&rows)[N])
{
    return { name, description, tags, rows, N };
}

template <std::size_t N>
constexpr SheetGroup makeGroup (const SoundSheet (&sheets)[N])
{
    return { sheets, N };
}

// The groups in bank order; each is defined in its own file under sheets/.
SheetGroup bassSheets();
SheetGroup leadSheets();
SheetGroup keysSheets();
SheetGroup padSheets();
SheetGroup pluckSheets();
SheetGroup arpSheets();
SheetGroup bellSheets();
SheetGroup modalSheets();
SheetGroup brassSheets();
SheetGroup ensembleSheets();
SheetGroup wavetableSheets();
SheetGroup textureSheets();
SheetGroup droneSheets();
SheetGroup fxSheets();
SheetGroup fmExtraSheets();
