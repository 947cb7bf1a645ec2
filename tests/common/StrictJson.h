#pragma once

// Whether texts are JSON by the letter of the standard, judged by another tool than the
// instrument's own reader: Python's json module, which refuses escapes JSON does not have (the
// framework's "\a", say) and raw control characters inside strings. One run checks many files.

#include <juce_core/juce_core.h>

namespace OX4Test
{
// The files that are not strict JSON (all of them when Python cannot be run).
inline juce::StringArray strictJsonRefusals (const juce::Array<juce::File>& files)
{
    juce::StringArray command { "python3", "-c",
                                "import json,sys\n"
                                "for path in sys.argv[1:]:\n"
                                "    try:\n"
                                "        json.load(open(path, encoding='utf-8'))\n"
                                "    except Exception:\n"
                                "        print(path)\n"
                                "print('checked')\n" };
    juce::StringArray all;
    for (const auto& file : files)
    {
        command.add (file.getFullPathName());
        all.add (file.getFullPathName());
    }
    juce::ChildProcess python;
    if (! python.start (command, juce::ChildProcess::wantStdOut))
        return all;
    auto lines = juce::StringArray::fromLines (python.readAllProcessOutput().trim());
    if (lines.isEmpty() || lines[lines.size() - 1] != "checked")
        return all;
    lines.remove (lines.size() - 1);
    return lines;
}

// Texts to check, each written to a file of its own in a temporary folder.
class StrictJsonTexts
{
public:
    StrictJsonTexts() { folder.createDirectory(); }
    ~StrictJsonTexts() { folder.deleteRecursively(); }

    void add (const juce::String& text, const juce::String& what)
    {
        const auto file = folder.getChildFile (juce::String (files.size()) + ".json");
        file.replaceWithText (text);
        files.add (file);
        names.add (what);
    }

    // What the texts refused were added as.
    juce::StringArray refused() const
    {
        juce::StringArray whats;
        for (const auto& path : strictJsonRefusals (files))
            whats.add (names[files.indexOf (juce::File (path))]);
        return whats;
    }

private:
    // A name of its own: test programs run side by side, and a name merely free when it was chosen
    // could be chosen by another program too, whose clean-up would then delete these files.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ox4json-" + juce::Uuid().toString());
    juce::Array<juce::File> files;
    juce::StringArray names;
};
} // namespace OX4Test
