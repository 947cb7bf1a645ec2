#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace OX4Platform
{
// Writes the bytes as the whole content of the file, creating it with mode 0600 (owner read
// and write only) or truncating it and resetting its mode to 0600. A symbolic link at the path
// is refused. The data is flushed to disk before the call returns true.
bool writePrivateFile (const juce::File& file, const void* data, size_t numBytes);

// The whole content of a regular file of at most maxBytes bytes. The file is opened without
// blocking and checked before anything is read, so a FIFO, a device (a link to /dev/zero, say)
// or a folder at the path is refused at once; so is a file larger than maxBytes, which is never
// read past that size. Nothing when refused or unreadable.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);

// True when the file is a regular file of the current user that nobody else can read or write.
bool isPrivateFile (const juce::File& file);
} // namespace OX4Platform
