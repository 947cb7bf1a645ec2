/*
 * Turns the constant parameter rows into lookups: a hash index from identifier to row, identifier
 * lists by scope, and tables of the numbered families. A table is filled by scanning the rows for
 * a family name and placing a match at its indexInGroup, so that column decides the place, while
 * scope lists keep the row order. Shared results sit in function-local statics, which C++
 * initialises once even when several threads arrive together. Filling or building a table afresh
 * scans the rows again.
 */
#include "params/ParamCatalogue.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace
{
// 64-bit FNV-1a over the identifier's UTF-8 bytes.
struct Fnv1aHash
{
    std::size_t operator() (std::string_view bytes) const noexcept
    {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const char c : bytes)
        {
            // Going through unsigned char keeps a byte above 127 from being sign-extended where
            // char is signed, which would flip the upper bits of the hash as well.
            hash ^= static_cast<unsigned char> (c);
            hash *= 0x100000001b3ull;
        }
        return static_cast<std::size_t> (hash);
    }
};

using CatalogueIndex = std::unordered_map<std::string_view, const ParamCatalogueEntry*, Fnv1aHash>;

// Keys view the rows' own identifier texts, which are constant data. The map is complete before
// anyone can read it and is never changed afterwards, so lookups never rehash.
const CatalogueIndex& catalogueIndex()
{
    static const CatalogueIndex index = []
    {
        CatalogueIndex built (8);
        built.max_load_factor (1.0f);
        // emplace keeps an entry that is already present, so if two rows shared an identifier the
        // earlier one would be found. The loop variable is a reference, so the stored pointers
        // refer to the rows themselves and not to copies.
        for (const auto& row : paramCatalogueRows())
            built.emplace (row.id, &row);
        return built;
    }();
    return index;
}

// The view borrows the text's bytes and must not outlive them. A null address gives an empty view,
// since strlen may not be called on null.
std::string_view bytesOf (juce::StringRef text) noexcept
{
    const char* bytes = text.text.getAddress();
    return bytes != nullptr ? std::string_view (bytes, std::strlen (bytes)) : std::string_view();
}

// Sets entry indexInGroup of the table to each row of the family. A row whose index does not
// fit the table is skipped rather than written past its end.
void fillFamily (juce::ParameterID* table, int size, juce::StringRef family)
{
    const auto name = bytesOf (family);
    for (const auto& row : paramCatalogueRows())
    {
        // The null test has to come first, because comparing a string_view with a null char
        // pointer is undefined. The whole name is compared, so "fxSlot" does not also match rows
        // of "fxSlotOn".
        if (row.group == nullptr || name != row.group)
            continue;
        if (row.indexInGroup >= 0 && row.indexInGroup < size)
            table[row.indexInGroup] = juce::ParameterID (row.id, 1);
    }
}

juce::StringArray idsOfScope (ParamScope scope, int reserve)
{
    juce::StringArray ids;
    ids.ensureStorageAllocated (reserve);
    for (const auto& row : paramCatalogueRows())
        if (row.scope == scope)
            ids.add (row.id);
    return ids;
}

template <std::size_t N>
std::array<juce::String, N> copyIdStrings (const std::array<juce::ParameterID, N>& table)
{
    std::array<juce::String, N> texts;
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = table[i].getParamID();
    return texts;
}

const juce::ParameterID& emptyParamId()
{
    static const juce::ParameterID none;
    return none;
}

constexpr int kPartCount = 16;
constexpr int kMixerKinds = 5;
constexpr int kQuickControlsPerPart = 8;

const std::array<ParamIdFamily16, kMixerKinds>& partMixerTables()
{
    static const std::array<ParamIdFamily16, kMixerKinds> tables = []
    {
        std::array<ParamIdFamily16, kMixerKinds> built;
        // The order of these names is the kind number that partMixerParamId takes, and entry 0 is
        // what partLevelParamIds returns, so they cannot be reordered on their own.
        const char* families[kMixerKinds] = { "partLevel", "partPan", "partMute", "partSolo", "partOutput" };
        for (int kind = 0; kind < kMixerKinds; ++kind)
            fillParamIdFamily16 (built[(std::size_t) kind], families[kind]);
        return built;
    }();
    return tables;
}

const PartQuickControlParamIdTable& partQuickControlTable()
{
    static const PartQuickControlParamIdTable table = buildPartQuickControlParamIds();
    return table;
}
} // namespace

const ParamCatalogueEntry* findParamCatalogueEntry (juce::StringRef identifier)
{
    const auto& index = catalogueIndex();
    const auto found = index.find (bytesOf (identifier));
    return found != index.end() ? found->second : nullptr;
}

juce::StringArray patchParamIds()
{
    return idsOfScope (ParamScope::Patch, 512);
}

const juce::StringArray& hostParamIds()
{
    static const juce::StringArray ids = idsOfScope (ParamScope::Host, 3);
    return ids;
}

ParamIdFamily8& fillParamIdFamily8 (ParamIdFamily8& table, juce::StringRef family)
{
    // Clearing first removes identifiers left from an earlier family, because fillFamily writes
    // only the entries it has a row for.
    table.fill ({});
    fillFamily (table.data(), (int) table.size(), family);
    return table;
}

ParamIdFamily16& fillParamIdFamily16 (ParamIdFamily16& table, juce::StringRef family)
{
    table.fill ({});
    fillFamily (table.data(), (int) table.size(), family);
    return table;
}

FxFrameParamIdTable buildFxFrameParamIds()
{
    FxFrameParamIdTable table;
    fillFamily (table.data(), (int) table.size(), "fxFrame");
    return table;
}

PartQuickControlParamIdTable buildPartQuickControlParamIds()
{
    PartQuickControlParamIdTable table;
    fillFamily (table.data(), (int) table.size(), "partQC");
    return table;
}

std::array<juce::String, 8> copyParamIdStrings8 (const ParamIdFamily8& table)
{
    return copyIdStrings (table);
}

const ParamIdFamily16& partLevelParamIds()
{
    return partMixerTables()[0];
}

const std::array<juce::String, 8>& fxSlotParamIds()
{
    static const std::array<juce::String, 8> texts = []
    {
        ParamIdFamily8 table;
        return copyParamIdStrings8 (fillParamIdFamily8 (table, "fxSlot"));
    }();
    return texts;
}

const std::array<juce::String, 8>& fxSlotOnParamIds()
{
    static const std::array<juce::String, 8> texts = []
    {
        ParamIdFamily8 table;
        return copyParamIdStrings8 (fillParamIdFamily8 (table, "fxSlotOn"));
    }();
    return texts;
}

const std::array<juce::String, 96>& fxFrameParamIds()
{
    static const std::array<juce::String, 96> texts = copyIdStrings (buildFxFrameParamIds());
    return texts;
}

const juce::ParameterID& partMixerParamId (int kind, int part)
{
    // The test runs before the casts, as a negative index cast to size_t would become a huge one.
    if (kind < 0 || kind >= kMixerKinds || part < 0 || part >= kPartCount)
        return emptyParamId();
    return partMixerTables()[(std::size_t) kind][(std::size_t) part];
}

const juce::ParameterID& partQuickControlParamId (int part, int quickControl)
{
    // Both indices are tested separately: part 0 with quick control 8 would otherwise give 0 * 8 +
    // 8 = 8, the entry of part 1, quick control 0.
    if (part < 0 || part >= kPartCount || quickControl < 0 || quickControl >= kQuickControlsPerPart)
        return emptyParamId();
    return partQuickControlTable()[(std::size_t) (part * kQuickControlsPerPart + quickControl)];
}
