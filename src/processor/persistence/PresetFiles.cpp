/*
 * Maps preset names to file names and back, cleans the texts read from presets, and reads and
 * writes the JSON files. Saving goes from the name through presetFileNameFor to a stem, then
 * through writePresetJson and withCrLf to a whole-file replacement. Reading goes through
 * readPresetFileBytes, which logs refused paths, and the preset...In functions then take single
 * fields from the parsed value. The functions share no state; the folder root is passed in on each
 * call.
 */
#include "processor/persistence/PresetFiles.h"

#include "platform/JsonParse.h"
#include "platform/JsonWrite.h"
#include "platform/SafeFileWrite.h"
#include "platform/UserFolders.h"
#include "processor/persistence/PluginState.h"

namespace
{
bool isControlCharacter (juce::juce_wchar c) { return c < 0x20 || c == 0x7f; }

// "%" is in the set because it marks an escape: "50%" is stored as "50%25", so decoding cannot
// mistake a typed "%" for an escape.
bool escapedAnywhere (juce::juce_wchar c)
{
    return isControlCharacter (c) || juce::String ("\"%*/:<>?\\|").containsChar (c);
}

// The comparison is case-sensitive, so the caller must pass upper case.
bool isReservedDeviceName (const juce::String& upper)
{
    static const juce::StringArray names { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" };
    if (names.contains (upper))
        return true;
    if (upper.length() != 4 || ! (upper.startsWith ("COM") || upper.startsWith ("LPT")))
        return false;
    const auto last = upper[3];
    // Besides 1 to 9, the superscript digits one, two and three count, since Windows reserves
    // those port names as well. "COM0" is not matched.
    return (last >= '1' && last <= '9') || last == 0xb9 || last == 0xb2 || last == 0xb3;
}

int hexValue (juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return (int) (c - '0');
    if (c >= 'a' && c <= 'f')
        return (int) (c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return (int) (c - 'A') + 10;
    return -1;
}

// Windows line ends: every line feed not already preceded by a carriage return gets one. One pass
// over the text (a preset file has hundreds of lines).
juce::String withCrLf (const juce::String& text)
{
    // The extra 1024 bytes leave room for the added carriage returns; the stream grows if there
    // are more.
    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8() + 1024);
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // A line feed that already has its carriage return is left alone, so converting a text
        // twice gives the same result as once.
        if (c == '\n' && previous != '\r')
            out.writeByte ('\r');
        out.appendUTF8Char (c);
        previous = c;
    }
    return out.toUTF8();
}

bool isLineBreak (juce::juce_wchar c) { return c == '\n' || c == '\r'; }

// What a character of a text becomes: itself, another character, or nothing (0).
constexpr juce::juce_wchar kDropped = 0;

// The text with each character replaced as replacement (previous character, character) says. One
// pass into a stream: the text may be long (a name from the service, say).
template <typename Replacement>
juce::String withCharactersReplaced (const juce::String& text, Replacement replacement)
{
    bool any = false;
    juce::juce_wchar previous = 0;
    // This first pass only looks for a change and stops at the first one; nothing is built yet.
    // The replacement runs again on the same characters below, so it must depend on its two
    // arguments alone.
    for (auto p = text.getCharPointer(); ! p.isEmpty() && ! any;)
    {
        const auto c = p.getAndAdvance();
        any = replacement (previous, c) != c;
        previous = c;
    }
    if (! any)
        return text;   // the common case: shared, not copied

    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8() + 1);
    previous = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (const auto k = replacement (previous, c); k != kDropped)
            out.appendUTF8Char (k);
        // This is the source character, not its replacement: after CR has become a space, the
        // following LF must still see a CR before it.
        previous = c;
    }
    return out.toUTF8();
}
} // namespace

juce::File presetsFolder (const juce::String& root)
{
    // A given root is the presets folder itself, so "Factory" and "User" lie directly in it.
    if (root.isNotEmpty())
        return juce::File (root);
    return OX4Platform::productFolder().getChildFile ("Presets");
}

juce::File factoryPresetsFolder (const juce::String& root) { return presetsFolder (root).getChildFile ("Factory"); }
juce::File userPresetsFolder (const juce::String& root) { return presetsFolder (root).getChildFile ("User"); }

juce::String formatPercentEscape (juce::juce_wchar codePoint)
{
    // "/" (0x2f) gives "%2F" and a tab gives "%09". The padding matters because
    // presetNameFromFileName reads exactly two digits.
    return "%" + juce::String::toHexString ((juce::int64) codePoint).toUpperCase().paddedLeft ('0', 2);
}

juce::String presetFileNameFor (const juce::String& name)
{
    if (name.trim().isEmpty())
        return {};
    const int n = name.length();
    juce::String escaped;
    int index = 0;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();
        // Spaces and dots are escaped only at the ends: " Pad." becomes "%20Pad%2E", while "Soft
        // Pad" stays as it is. A leading dot would hide the file on Unix systems, and
        // scanPresetLibrary skips hidden files.
        const bool edge = index == 0 || index == n - 1;
        if (escapedAnywhere (c) || (edge && (c == ' ' || c == '.')))
            escaped << formatPercentEscape (c);
        else
            escaped << juce::String::charToString (c);
    }

    // Device names of Windows are not file names, whatever their extension.
    const int dot = escaped.indexOfChar ('.');
    // The part before the first dot decides, without trailing spaces and in any case: "con.wav" is
    // tested as "CON" and becomes "%63on.wav". Escaping the first character is enough to break the
    // match, and it decodes back to the same letter.
    const auto head = (dot < 0 ? escaped : escaped.substring (0, dot)).trimEnd().toUpperCase();
    if (isReservedDeviceName (head))
        escaped = formatPercentEscape (escaped[0]) + escaped.substring (1);

    // The limit counts UTF-8 bytes after escaping, so a "/" costs three. The ".json" ending is not
    // included.
    return escaped.getNumBytesAsUTF8() <= (size_t) kMaxPresetStemBytes ? escaped : juce::String();
}

juce::String limitPresetName (const juce::String& name)
{
    // Every character takes at least one byte of the stem.
    auto fitted = name.substring (0, kMaxPresetStemBytes);
    // Characters go from the end one at a time because their cost varies: a name of 100 two-byte
    // letters is cut to 75, which is 150 bytes. A blank name also has an empty stem, so the trim
    // test is what ends the loop for it.
    while (fitted.trim().isNotEmpty() && presetFileNameFor (fitted).isEmpty())
        fitted = fitted.dropLastCharacters (1);
    return fitted;
}

juce::String presetNameFromFileName (const juce::String& stem)
{
    juce::String name;
    const int n = stem.length();
    for (int i = 0; i < n; ++i)
    {
        const auto c = stem[i];
        // Both digits must lie inside the stem; a "%4" at the end, or a "%" before other
        // characters, is kept literally.
        if (c == '%' && i + 2 < n)
        {
            const int high = hexValue (stem[i + 1]);
            const int low = hexValue (stem[i + 2]);
            if (high >= 0 && low >= 0)
            {
                // In "A%2FB" the digits are 2 and 15, so 2 * 16 + 15 = 47 gives "/" and the name
                // "A/B".
                name << juce::String::charToString ((juce::juce_wchar) (high * 16 + low));
                // Together with the loop's own step this passes all three characters of the
                // escape.
                i += 2;
                continue;
            }
        }
        name << juce::String::charToString (c);
    }
    return name;
}

juce::String withoutControlCharacters (const juce::String& text)
{
    return withCharactersReplaced (text, [] (juce::juce_wchar, juce::juce_wchar c)
    {
        return isControlCharacter (c) ? kDropped : c;
    });
}

juce::String withoutControlCharactersButLineBreaks (const juce::String& text)
{
    return withCharactersReplaced (text, [] (juce::juce_wchar, juce::juce_wchar c)
    {
        return isControlCharacter (c) && ! isLineBreak (c) ? kDropped : c;
    });
}

juce::String withControlCharactersOnOneLine (const juce::String& text)
{
    return withCharactersReplaced (text, [] (juce::juce_wchar previous, juce::juce_wchar c)
    {
        // This must come before the line-break test, which would give CR LF a second space.
        if (c == '\n' && previous == '\r')
            return kDropped;   // CR LF is one line break: its CR already gave the space
        if (isLineBreak (c) || c == '\t')
            return (juce::juce_wchar) ' ';
        return isControlCharacter (c) ? kDropped : c;
    });
}

std::optional<juce::String> presetTextOf (const juce::var& value)
{
    // Booleans are worded here because juce::var would turn them into "1" and "0".
    if (value.isBool())
        return juce::String ((bool) value ? "true" : "false");
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
        return value.toString();
    return std::nullopt;
}

juce::String presetNameIn (const juce::var& preset, const juce::File& file)
{
    // A preset that failed to parse has no properties, so it falls back to the file name. An empty
    // "name" string counts as present and does not.
    const auto name = presetTextOf (preset.getProperty ("name", {}));
    return withoutControlCharacters (name.has_value() ? *name : presetNameFromFileName (file.getFileNameWithoutExtension()));
}

juce::String presetPromptIn (const juce::var& preset)
{
    return presetTextOf (preset.getProperty ("prompt", {})).value_or (juce::String());
}

juce::StringArray presetTagsIn (const juce::var& preset)
{
    juce::StringArray tags;
    // The var from getProperty is a temporary, but it shares its array with the preset, which
    // keeps the array alive during the loop.
    if (const auto* list = preset.getProperty ("tags", {}).getArray())
        for (const auto& tag : *list)
            if (const auto text = presetTextOf (tag); text.has_value())
                if (const auto kept = withoutControlCharacters (*text); kept.isNotEmpty())
                    tags.add (kept);
    return tags;
}

juce::File userPresetFile (const juce::String& root, const juce::String& name)
{
    const auto stem = presetFileNameFor (name);
    return stem.isEmpty() ? juce::File() : OX4Platform::fileInFolder (userPresetsFolder (root), stem + ".json");
}

juce::String writePresetJson (const juce::String& name, const juce::String& prompt,
                              const std::map<juce::String, float>& values, const juce::StringArray& tags, int order,
                              bool favorite)
{
    auto* preset = new juce::DynamicObject();
    // The var owns the object by reference count; the raw pointer above stays valid as long as
    // holder does.
    juce::var holder (preset);
    preset->setProperty ("formatVersion", kPresetFormatVersion);
    preset->setProperty ("name", name);
    preset->setProperty ("prompt", prompt);
    preset->setProperty ("createdAt", juce::Time::getCurrentTime().toISO8601 (true));
    preset->setProperty ("favorite", favorite);
    // An order of 0 or less is left out, and the library reads a missing order back as 0.
    if (order > 0)
        preset->setProperty ("order", order);
    juce::Array<juce::var> tagList;
    for (const auto& tag : tags)
        tagList.add (tag);
    preset->setProperty ("tags", tagList);

    // The map's order is the code-point order of the identifiers.
    auto* parameters = new juce::DynamicObject();
    // This member must stay the last one added: the library parses only the text before
    // "parameters" when nothing follows it, and otherwise has to parse the whole file. The values
    // can be filled in afterwards because the var refers to the same object.
    preset->setProperty ("parameters", juce::var (parameters));
    for (const auto& [identifier, value] : values)
        parameters->setProperty (identifier, (double) value);
    return OX4Platform::toJsonText (holder, false, 15);
}

juce::Result saveUserPreset (const juce::String& root, const juce::String& name, const juce::String& prompt,
                             const std::map<juce::String, float>& values, const juce::StringArray& tags,
                             bool isFactory, int order, bool favorite)
{
    if (name.trim().isEmpty())
        return juce::Result::fail ("Preset name is empty");
    const auto stem = presetFileNameFor (name);
    // Blank names have been refused above, so an empty stem here can only mean that the limit was
    // exceeded.
    if (stem.isEmpty())
        return juce::Result::fail ("Preset name is too long");
    const auto folder = isFactory ? factoryPresetsFolder (root) : userPresetsFolder (root);
    if (! folder.isDirectory())
        folder.createDirectory();
    const auto file = OX4Platform::fileInFolder (folder, stem + ".json");
    if (! OX4Platform::replaceFileWithText (file, withCrLf (writePresetJson (name, prompt, values, tags, order, favorite))))
        return juce::Result::fail ("Could not write preset file");
    return juce::Result::ok();
}

bool readPresetFileText (const juce::File& file, juce::String& text)
{
    // Cleared first, so that a failed read leaves an empty text and not the caller's old one;
    // readEntry ignores the result and relies on this.
    text.clear();
    juce::MemoryBlock bytes;
    if (! readPresetFileBytes (file, bytes))
        return false;
    text = userFileTextOf (bytes);
    return true;
}

bool readPresetFileBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    const auto read = readUserFileBytes (file, bytes);
    // A missing file returns false without a log line.
    if (read.failed() && file.exists())
        logOpenError ("preset file", file.getFullPathName() + ": " + read.getErrorMessage());
    return read.wasOk();
}

bool setPresetFileFavorite (const juce::File& file, bool favorite)
{
    juce::String text;
    if (! readPresetFileText (file, text))
        return false;
    auto parsed = OX4Platform::parseJson (text);
    auto* object = parsed.getDynamicObject();
    // Text that is not a JSON object stops here, before anything is written.
    if (object == nullptr)
        return false;
    // The object belongs to parsed, so the text written below includes the change and keeps the
    // other members. A file that had no flag gets it after "parameters", and the library then
    // parses that file in full.
    object->setProperty ("favorite", favorite);
    return OX4Platform::replaceFileWithText (file, withCrLf (OX4Platform::toJsonText (parsed, false, 15)));
}
