#include "processor/persistence/PresetLibrary.h"

#include "platform/JsonParse.h"
#include "processor/persistence/PresetFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const juce::StringArray& categoryKeys()
{
    static const juce::StringArray keys { "keys", "lead", "bass", "pad", "pluck", "bell", "arp",
                                          "brass", "ensemble", "texture", "drone", "perc", "fx" };
    return keys;
}

// The part of a preset's JSON text before its top-level "parameters" member, closed into an
// object of its own, when that member is the last one (as every written preset has it): the
// library needs only the fields before it, and parsing the hundreds of values would take most of
// a scan. Empty when the text has another shape; the caller then parses all of it.
juce::String textBeforeParameters (const juce::String& text)
{
    const char* const begin = text.toRawUTF8();
    const char* p = begin;
    int depth = 0;
    bool inString = false;
    const char* keyStart = nullptr;     // the quote that opens the string being read
    const char* parametersKey = nullptr;
    const char* valueEnd = nullptr;
    for (; *p != 0; ++p)
    {
        const char c = *p;
        if (inString)
        {
            if (c == '\\' && p[1] != 0)
                ++p;
            else if (c == '"')
            {
                inString = false;
                // A key at the top level named "parameters", with the value still to come.
                if (depth == 1 && parametersKey == nullptr && p - keyStart == 11 && std::strncmp (keyStart, "\"parameters\"", 12) == 0)
                {
                    const char* q = p + 1;
                    while (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n')
                        ++q;
                    if (*q == ':')
                        parametersKey = keyStart;
                }
            }
            continue;
        }
        if (c == '"')
        {
            inString = true;
            keyStart = p;
        }
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
        {
            if (--depth == 1 && parametersKey != nullptr && valueEnd == nullptr)
                valueEnd = p + 1;
            if (depth == 0)
                break;
        }
    }
    if (parametersKey == nullptr || valueEnd == nullptr || *p != '}')
        return {};
    for (const char* q = valueEnd; q < p; ++q)
        if (*q != ' ' && *q != '\t' && *q != '\r' && *q != '\n')
            return {};   // more members follow the parameters
    auto head = juce::String::fromUTF8 (begin, (int) (parametersKey - begin)).trimEnd();
    if (head.endsWithChar (','))
        head = head.dropLastCharacters (1);
    return head + "}";
}

PresetLibraryEntry readEntry (const juce::File& file, bool isFactory)
{
    PresetLibraryEntry entry;
    entry.file = file;
    entry.isFactory = isFactory;
    juce::String text;
    readPresetFileText (file, text);
    auto parsed = OX4Platform::parseJson (textBeforeParameters (text));
    if (! parsed.isObject())
        parsed = OX4Platform::parseJson (text);
    entry.name = presetNameIn (parsed, file);
    if (const auto* object = parsed.getDynamicObject())
    {
        entry.prompt = presetPromptIn (parsed);
        entry.favorite = (bool) object->getProperty ("favorite");
        entry.order = (int) object->getProperty ("order");
        if (object->hasProperty ("createdAt"))
            entry.createdAt = juce::Time::fromISO8601 (object->getProperty ("createdAt").toString()).toMilliseconds();
        entry.tags = presetTagsIn (parsed);
    }
    return entry;
}
} // namespace

int presetCategoryRank (const juce::StringArray& tags)
{
    if (tags.isEmpty())
        return 100;
    const int index = categoryKeys().indexOf (tags[0].trim().toLowerCase());
    return index >= 0 ? index : 99;
}

bool presetEntryLess (const PresetLibraryEntry& a, const PresetLibraryEntry& b)
{
    if (a.favorite != b.favorite)
        return a.favorite;
    const int rankA = presetCategoryRank (a.tags);
    const int rankB = presetCategoryRank (b.tags);
    if (rankA != rankB)
        return rankA < rankB;
    if (a.isFactory != b.isFactory)
        return ! a.isFactory;
    if (a.isFactory && a.order != b.order)
        return a.order < b.order;
    return a.createdAt > b.createdAt;
}

juce::Array<PresetLibraryEntry> scanPresetLibrary (const juce::String& root)
{
    std::vector<PresetLibraryEntry> entries;
    for (const bool factory : { true, false })
    {
        const auto folder = factory ? factoryPresetsFolder (root) : userPresetsFolder (root);
        if (! folder.isDirectory())
            continue;
        // Hidden files are the temporary files of writes in progress. Listed by name, so that
        // equal entries keep one order from scan to scan.
        auto files = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.json");
        files.sort();
        for (const auto& file : files)
            entries.push_back (readEntry (file, factory));
    }
    std::stable_sort (entries.begin(), entries.end(), presetEntryLess);
    juce::Array<PresetLibraryEntry> sorted;
    for (auto& entry : entries)
        sorted.add (std::move (entry));
    return sorted;
}
