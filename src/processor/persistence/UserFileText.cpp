#include "processor/persistence/UserFileText.h"

#include "platform/PrivateFile.h"

namespace
{
// Why the reader refused the file; only for the message, the refusal itself is the reader's.
juce::String refusalReason (const juce::File& file)
{
    if (! file.exists())
        return "the file does not exist";
    if (file.isDirectory())
        return "it is a folder";
    if (file.getSize() > kMaxPresetFileBytes)
        return "the file is larger than " + juce::String (kMaxPresetFileBytes / (1024 * 1024)) + " MB";
    return "it is not a regular file, or it cannot be read";
}
} // namespace

juce::Result readUserFileText (const juce::File& file, juce::String& text)
{
    text.clear();
    if (file == juce::File())
        return juce::Result::fail ("no file");
    const auto content = OX4Platform::readRegularFile (file, (size_t) kMaxPresetFileBytes);
    if (! content.has_value())
        return juce::Result::fail (refusalReason (file));
    juce::MemoryInputStream stream (*content, false);
    text = stream.readEntireStreamAsString();
    return juce::Result::ok();
}
