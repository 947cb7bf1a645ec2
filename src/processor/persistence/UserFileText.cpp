/*
 * Reads a user file with a size limit and decodes its bytes to text. readUserFileText is
 * readUserFileBytes followed by userFileTextOf, so callers that keep the bytes get the same
 * refusals and the same decoding. Both readers empty their output first, and a failure leaves it
 * empty.
 */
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
    juce::MemoryBlock bytes;
    const auto read = readUserFileBytes (file, bytes);
    if (read.wasOk())
        text = userFileTextOf (bytes);
    return read;
}

juce::Result readUserFileBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();
    // A default-constructed File has no path, so it gets its own reason.
    if (file == juce::File())
        return juce::Result::fail ("no file");
    auto content = OX4Platform::readRegularFile (file, (size_t) kMaxPresetFileBytes);
    if (! content.has_value())
        return juce::Result::fail (refusalReason (file));
    bytes = std::move (*content);
    return juce::Result::ok();
}

juce::String userFileTextOf (const juce::MemoryBlock& bytes)
{
    // With false the stream reads the caller's block without copying it, so the block must outlive
    // the stream.
    juce::MemoryInputStream stream (bytes, false);
    return stream.readEntireStreamAsString();
}
