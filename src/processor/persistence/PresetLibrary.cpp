#include "processor/persistence/PresetLibrary.h"

#include "platform/JsonParse.h"
#include "processor/persistence/PresetFiles.h"

#include <algorithm>
#include <vector>

namespace
{
const juce::StringArray& categoryKeys()
{
    static const juce::StringArray keys { "keys", "lead", "bass", "pad", "pluck", "bell", "arp",
                                          "brass", "ensemble", "texture", "drone", "perc", "fx" };
    return keys;
}

PresetLibraryEntry readEntry (const juce::File& file, bool isFactory)
{
    PresetLibraryEntry entry;
    entry.name = presetNameFromFileName (file.getFileNameWithoutExtension());
    entry.file = file;
    entry.isFactory = isFactory;
    juce::String text;
    readPresetFileText (file, text);
    const auto parsed = OX4Platform::parseJson (text);
    if (const auto* object = parsed.getDynamicObject())
    {
        if (object->hasProperty ("name"))
            entry.name = object->getProperty ("name").toString();
        entry.prompt = object->getProperty ("prompt").toString();
        entry.favorite = (bool) object->getProperty ("favorite");
        entry.order = (int) object->getProperty ("order");
        if (object->hasProperty ("createdAt"))
            entry.createdAt = juce::Time::fromISO8601 (object->getProperty ("createdAt").toString()).toMilliseconds();
        if (const auto* tags = object->getProperty ("tags").getArray())
            for (const auto& tag : *tags)
                entry.tags.add (tag.toString());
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
